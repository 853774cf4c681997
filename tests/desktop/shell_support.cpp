/*
 * Makes test pictures in memory and reads finished previews back. gdk-pixbuf encodes the
 * one-colour pictures, while the one-bit PNG is put together from chunks with zlib, and
 * write_bytes stores such byte vectors on disk. decode_data_url goes the other way, from a base64
 * JPEG to its size, centre colour and header form.
 */
#include "desktop/shell_support.h"

#include <zlib.h>

#include <fstream>
#include <memory>

namespace tvtest {
namespace {

void put_u32be(Pixels& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void put_chunk(Pixels& out, const char* type, const Pixels& data) {
  put_u32be(out, static_cast<std::uint32_t>(data.size()));
  // A PNG chunk's length counts the data alone, but its CRC covers the type and the data, so the
  // two are joined before the sum is taken.
  Pixels body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put_u32be(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

}  // namespace

Pixels encode_picture(int width, int height, const char* type, std::uint8_t r, std::uint8_t g,
                      std::uint8_t b, std::optional<std::uint8_t> alpha) {
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha.has_value() ? TRUE : FALSE, 8, width, height);
  // gdk_pixbuf_fill takes the colour as 0xRRGGBBAA: 1, 2, 3 without alpha becomes 0x010203FF.
  const guint32 rgba =
      (guint32{r} << 24) | (guint32{g} << 16) | (guint32{b} << 8) | guint32{alpha.value_or(0xFF)};
  gdk_pixbuf_fill(pixbuf, rgba);
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, nullptr, nullptr);
  g_object_unref(pixbuf);
  Pixels out(reinterpret_cast<std::uint8_t*>(buffer),
             reinterpret_cast<std::uint8_t*>(buffer) + size);
  g_free(buffer);
  return out;
}

Pixels one_bit_png(std::uint32_t width, std::uint32_t height) {
  Pixels png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Pixels ihdr;
  put_u32be(ihdr, width);
  put_u32be(ihdr, height);
  ihdr.insert(ihdr.end(), {1, 0, 0, 0, 0});  // depth 1, greyscale, deflate, filter 0, no interlace
  put_chunk(png, "IHDR", ihdr);

  // Each row: filter byte 0 and (width + 7) / 8 zero bytes.
  const std::size_t row = 1 + (std::size_t{width} + 7) / 8;
  // The rows are held unpacked, so memory grows with the declared size: 8000 x 8000 needs 1001 *
  // 8000 = 8,008,000 bytes here.
  const Pixels raw(row * height, 0);
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  Pixels packed(packed_size);
  compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9);
  // compress2 has put the real length in packed_size; without this cut the unused rest of the
  // bound would end up in IDAT.
  packed.resize(packed_size);
  put_chunk(png, "IDAT", packed);
  put_chunk(png, "IEND", {});
  return png;
}

Pixels one_pixel_gif() {
  return {'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
          0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
          0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
}

void write_bytes(const std::filesystem::path& path, const Pixels& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::optional<DecodedPreview> decode_data_url(const std::string& url) {
  constexpr std::string_view kPrefix = "data:image/jpeg;base64,";
  if (url.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
  gsize size = 0;
  guchar* jpeg = g_base64_decode(url.c_str() + kPrefix.size(), &size);
  const Pixels bytes(jpeg, jpeg + size);
  g_free(jpeg);

  DecodedPreview out;
  const std::string text(bytes.begin(), bytes.end());
  // The start-of-image marker, the APP0 marker and the segment length take two bytes each, hence
  // offset 6. The explicit length 5 keeps the NUL in the compared text.
  out.jfif_baseline = text.size() > 11 && text.compare(6, 5, std::string("JFIF\0", 5)) == 0 &&
                      text.find("\xFF\xC0") != std::string::npos &&
                      text.find("\xFF\xC2") == std::string::npos;

  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("jpeg", nullptr);
  const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
  // Closed even after a failed write, as a loader must be before its last reference goes.
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf == nullptr) {
    g_object_unref(loader);
    return std::nullopt;
  }
  out.width = gdk_pixbuf_get_width(pixbuf);
  out.height = gdk_pixbuf_get_height(pixbuf);
  // The loader owns the pixbuf, so the pixels are read before it is released. Rows may be padded,
  // hence the rowstride.
  const guchar* centre = gdk_pixbuf_read_pixels(pixbuf) +
                         (out.height / 2) * gdk_pixbuf_get_rowstride(pixbuf) +
                         (out.width / 2) * gdk_pixbuf_get_n_channels(pixbuf);
  out.r = centre[0];
  out.g = centre[1];
  out.b = centre[2];
  g_object_unref(loader);
  return out;
}

}  // namespace tvtest
