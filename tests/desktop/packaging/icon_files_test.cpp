// The icon files that the build wrote for packaging.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/config/app_icon.h"

namespace tarnvale_gui {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path kIcons = TARNVALE_ICONS_DIR;

// A file that cannot be opened gives an empty vector, so the tests check the size before they
// index into the bytes.
Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The caller has to make sure that four bytes exist at this position, as indexing is unchecked.
// Each byte is widened before its shift, since moving a high byte up by 24 would not fit a signed
// int. The bytes 0, 0, 1, 0 give 256.
std::uint32_t u32be(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
         std::uint32_t{b[at + 2]} << 8 | std::uint32_t{b[at + 3]};
}
// The same reading with the lowest byte first: here 0, 1, 0, 0 give 256.
std::uint32_t u32le(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}
std::uint16_t u16le(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::string tag(const Bytes& b, std::size_t at) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                     b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

struct PngFile {
  const char* name;
  int edge;
};
// The order matters beyond this table: the ICO and ICNS tests expect their images in the same
// sequence and pair them by index.
constexpr PngFile kPngs[] = {{"32x32.png", 32}, {"128x128.png", 128}, {"128x128@2x.png", 256}};

TEST(IconFiles, PngsAreWellFormedAndShowTheDrawing) {
  for (const PngFile& file : kPngs) {
    SCOPED_TRACE(file.name);
    const Bytes png = read_file(kIcons / file.name);
    // The least a PNG can hold around its image data: the 8-byte signature, a header chunk of 12 +
    // 13 bytes and an empty end chunk of 12.
    ASSERT_GE(png.size(), 8u + 25 + 12);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8),
              (Bytes{0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a}));

    // Chunks end to end, each with its CRC over type and data.
    std::vector<std::string> types;
    std::size_t at = 8;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so it takes 12 bytes
    // more than its length says.
    while (at + 12 <= png.size()) {
      const std::size_t length = u32be(png, at);
      // Keeps the reads below inside the file. The subtraction cannot wrap, because the loop
      // condition has just found 12 bytes left.
      ASSERT_LE(length, png.size() - at - 12);
      types.push_back(tag(png, at + 4));
      const uLong crc = crc32(0, png.data() + at + 4, static_cast<uInt>(length + 4));
      EXPECT_EQ(u32be(png, at + 8 + length), crc) << types.back();
      if (types.back() == "IHDR") {
        ASSERT_EQ(length, 13u);
        EXPECT_EQ(u32be(png, at + 8), static_cast<std::uint32_t>(file.edge));
        EXPECT_EQ(u32be(png, at + 12), static_cast<std::uint32_t>(file.edge));
        // 8 bits, RGBA, deflate, adaptive filters, no interlace.
        EXPECT_EQ(Bytes(png.begin() + static_cast<std::ptrdiff_t>(at + 16),
                        png.begin() + static_cast<std::ptrdiff_t>(at + 21)),
                  (Bytes{8, 6, 0, 0, 0}));
      }
      at += 12 + length;
    }
    // A few stray bytes after the last chunk would end the loop too, but leave this position short
    // of the file size.
    EXPECT_EQ(at, png.size());
    // One data chunk and no optional chunks: the list has to match exactly.
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    // An independent decoder sees the drawing's pixels.
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file((kIcons / file.name).c_str(), &error);
    // The message is read only if loading failed, which is when the library has set the error.
    ASSERT_NE(pixbuf, nullptr) << error->message;
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), file.edge);
    EXPECT_EQ(gdk_pixbuf_get_height(pixbuf), file.edge);
    ASSERT_EQ(gdk_pixbuf_get_n_channels(pixbuf), 4);
    // The decoder may pad its rows, so they are stepped by its own stride, while the drawing is
    // packed at four bytes a pixel: row 1 of the 32-pixel icon starts at byte 128.
    const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
    const std::uint8_t* rows = gdk_pixbuf_read_pixels(pixbuf);
    const Bytes drawn = draw_app_icon(file.edge);
    const auto row_bytes = static_cast<std::size_t>(4 * file.edge);
    for (std::size_t y = 0; y < static_cast<std::size_t>(file.edge); ++y) {
      EXPECT_TRUE(std::equal(rows + y * stride, rows + y * stride + row_bytes,
                             drawn.begin() + static_cast<std::ptrdiff_t>(y * row_bytes)))
          << "row " << y;
    }
    // Drops the reference that loading returned. The row pointer reaches into the pixbuf and is
    // dead from here on.
    g_object_unref(pixbuf);
  }
}

TEST(IconFiles, IcoHoldsThePngs) {
  const Bytes ico = read_file(kIcons / "icon.ico");
  ASSERT_GE(ico.size(), 6u + 3 * 16);
  EXPECT_EQ(u16le(ico, 0), 0);  // reserved
  EXPECT_EQ(u16le(ico, 2), 1);  // icon
  ASSERT_EQ(u16le(ico, 4), 3);
  std::size_t next = 6 + 3 * 16;  // images follow the directory, in its order
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(kPngs[i].name);
    const std::size_t entry = 6 + 16 * i;
    // The directory has one byte for each edge, which stops at 255, so 256 is stored as 0.
    const auto edge_byte = static_cast<std::uint8_t>(kPngs[i].edge == 256 ? 0 : kPngs[i].edge);
    EXPECT_EQ(ico[entry], edge_byte);
    EXPECT_EQ(ico[entry + 1], edge_byte);
    EXPECT_EQ(ico[entry + 2], 0);          // no palette
    EXPECT_EQ(u16le(ico, entry + 4), 1);   // planes
    EXPECT_EQ(u16le(ico, entry + 6), 32);  // bits per pixel
    const std::size_t size = u32le(ico, entry + 8);
    const std::size_t offset = u32le(ico, entry + 12);
    EXPECT_EQ(offset, next);
    ASSERT_LE(size, ico.size() - offset);
    EXPECT_EQ(Bytes(ico.begin() + static_cast<std::ptrdiff_t>(offset),
                    ico.begin() + static_cast<std::ptrdiff_t>(offset + size)),
              read_file(kIcons / kPngs[i].name));
    next = offset + size;
  }
  // Together with the offset checks, this rules out gaps between images and bytes after the last
  // one.
  EXPECT_EQ(next, ico.size());
}

TEST(IconFiles, IcnsHoldsThePngs) {
  const Bytes icns = read_file(kIcons / "icon.icns");
  ASSERT_GE(icns.size(), 8u);
  EXPECT_EQ(tag(icns, 0), "icns");
  // The length in the file header covers the whole file, its own 8 bytes included.
  EXPECT_EQ(u32be(icns, 4), icns.size());
  // Type codes matched by index to the PNG table: 32, 128 and 256 pixels.
  const char* types[] = {"icp5", "ic07", "ic08"};
  std::size_t at = 8;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(types[i]);
    ASSERT_LE(at + 8, icns.size());
    EXPECT_EQ(tag(icns, at), types[i]);
    const std::size_t length = u32be(icns, at + 4);
    // A block's length counts its 8-byte header, so a smaller value would put the end of the range
    // below before its start.
    ASSERT_GE(length, 8u);
    ASSERT_LE(length, icns.size() - at);
    EXPECT_EQ(Bytes(icns.begin() + static_cast<std::ptrdiff_t>(at + 8),
                    icns.begin() + static_cast<std::ptrdiff_t>(at + length)),
              read_file(kIcons / kPngs[i].name));
    at += length;
  }
  EXPECT_EQ(at, icns.size());
}

}  // namespace
}  // namespace tarnvale_gui
