/*
 * Builds a Windows icon file in memory: a 6-byte directory, one 16-byte entry per image, then the
 * PNG data. The sizes are checked and summed first, so the narrowing casts that follow lose
 * nothing. Entries and data are written by two separate loops that must go through the images in
 * the same order, because each entry stores the offset of its data.
 */
#include "desktop/packaging/ico_writer.h"

#include <limits>

#include "base/byte_writes.h"

namespace tarnvale_gui {
namespace {

using tarnvale::put_u16le;
using tarnvale::put_u32le;

constexpr std::size_t kDirectoryBytes = 6;
constexpr std::size_t kEntryBytes = 16;
constexpr std::uint16_t kTypeIcon = 1;
constexpr std::uint16_t kPlanes = 1;
constexpr std::uint16_t kBitsPerPixel = 32;

}  // namespace

tarnvale::Result<std::vector<std::uint8_t>, std::string> encode_ico(
    std::span<const IconImage> images) {
  // The directory stores the count in 16 bits.
  if (images.empty() || images.size() > std::numeric_limits<std::uint16_t>::max()) {
    return std::string("an icon file holds 1 to 65535 images, not " +
                       std::to_string(images.size()));
  }
  std::size_t total = kDirectoryBytes + kEntryBytes * images.size();
  for (const IconImage& image : images) {
    if (image.edge < 1 || image.edge > 256) {
      return std::string("an icon file holds images of 1 to 256 pixels, not " +
                         std::to_string(image.edge));
    }
    total += image.png.size();
  }
  if (total > std::numeric_limits<std::uint32_t>::max()) {
    return std::string("an icon file of " + std::to_string(total) + " bytes is too large");
  }

  std::vector<std::uint8_t> out;
  out.reserve(total);
  put_u16le(out, 0);  // reserved
  put_u16le(out, kTypeIcon);
  put_u16le(out, static_cast<std::uint16_t>(images.size()));
  // The data starts after all entries. With two images of 100 and 200 bytes the first offset is 6
  // + 2 * 16 = 38 and the second is 138.
  std::size_t offset = kDirectoryBytes + kEntryBytes * images.size();
  for (const IconImage& image : images) {
    // A width or height byte of 0 stands for 256.
    const auto edge_byte = static_cast<std::uint8_t>(image.edge == 256 ? 0 : image.edge);
    out.insert(out.end(), {edge_byte, edge_byte, 0, 0});  // no palette, reserved
    put_u16le(out, kPlanes);
    put_u16le(out, kBitsPerPixel);
    put_u32le(out, static_cast<std::uint32_t>(image.png.size()));
    // The offset counts from the start of the file, and it is advanced only after being written.
    put_u32le(out, static_cast<std::uint32_t>(offset));
    offset += image.png.size();
  }
  for (const IconImage& image : images) out.insert(out.end(), image.png.begin(), image.png.end());
  return out;
}

}  // namespace tarnvale_gui
