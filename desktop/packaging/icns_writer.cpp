/*
 * Builds an icon set in memory: a file header, then one typed entry per image with its PNG bytes
 * copied unchanged. A first pass over the images checks them and adds up the file size, and a
 * second pass writes. The writing pass relies on those checks, since it neither tests the type
 * lookup nor the narrowed lengths again.
 */
#include "desktop/packaging/icns_writer.h"

#include <limits>
#include <string_view>

#include "base/byte_writes.h"

namespace tarnvale_gui {
namespace {

using tarnvale::put_u32be;

constexpr std::size_t kHeaderBytes = 8;  // type or magic, then a length

struct EntryType {
  int edge;
  std::string_view type;
};
constexpr EntryType kEntryTypes[] = {{16, "icp4"},  {32, "icp5"},  {64, "icp6"},  {128, "ic07"},
                                     {256, "ic08"}, {512, "ic09"}, {1024, "ic10"}};

std::string_view entry_type(int edge) {
  for (const EntryType& entry : kEntryTypes) {
    if (entry.edge == edge) return entry.type;
  }
  // An empty view means that no entry type exists for this edge.
  return {};
}

}  // namespace

tarnvale::Result<std::vector<std::uint8_t>, std::string> encode_icns(
    std::span<const IconImage> images) {
  if (images.empty()) return std::string("an icon set needs at least one image");
  std::size_t total = kHeaderBytes;
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (entry_type(images[i].edge).empty()) {
      return std::string("an icon set has no entry type for " + std::to_string(images[i].edge) +
                         " pixels");
    }
    // Comparing with all earlier images stays cheap: just seven edges have a type, so an eighth
    // image must fail one of the two checks.
    for (std::size_t j = 0; j < i; ++j) {
      if (images[j].edge == images[i].edge) {
        return std::string("an icon set holds " + std::to_string(images[i].edge) + " pixels twice");
      }
    }
    // PNGs of 100 and 200 bytes give 8 + 108 + 208 = 324.
    total += kHeaderBytes + images[i].png.size();
  }
  // Each entry is smaller than the total, so this one test covers both narrowing casts below.
  if (total > std::numeric_limits<std::uint32_t>::max()) {
    return std::string("an icon set of " + std::to_string(total) + " bytes is too large");
  }

  // Lengths are big-endian and count their own 8-byte header.
  std::vector<std::uint8_t> out;
  out.reserve(total);
  out.insert(out.end(), {'i', 'c', 'n', 's'});
  put_u32be(out, static_cast<std::uint32_t>(total));
  for (const IconImage& image : images) {
    const std::string_view type = entry_type(image.edge);
    out.insert(out.end(), type.begin(), type.end());
    put_u32be(out, static_cast<std::uint32_t>(kHeaderBytes + image.png.size()));
    out.insert(out.end(), image.png.begin(), image.png.end());
  }
  return out;
}

}  // namespace tarnvale_gui
