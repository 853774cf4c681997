/*
 * Encodes RGBA pixels as a PNG built wholly in memory. The size and buffer length are checked
 * first, then the rows are copied with a filter byte in front of each, compressed by zlib in one
 * call, and wrapped in chunks between the signature and the end marker. The edge limit keeps the
 * raw data to about 67 MB, which is why the casts to zlib's and the chunks' narrower lengths hold.
 */
#include "desktop/packaging/png_writer.h"

#include <zlib.h>

#include <array>

#include "base/byte_writes.h"

namespace tarnvale_gui {
namespace {

using tarnvale::put_u32be;

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColourTypeRgba = 6;
constexpr std::uint8_t kFilterNone = 0;

// Length, type, data, and the CRC-32 of type and data. The callers keep
// the data far below 2^31 bytes, the format's limit.
void put_chunk(std::vector<std::uint8_t>& out, const char (&type)[5],
               std::span<const std::uint8_t> data) {
  put_u32be(out, static_cast<std::uint32_t>(data.size()));
  // An index is kept because the inserts may move the buffer. It is taken after the length field,
  // which the CRC must leave out.
  const std::size_t type_at = out.size();
  // Copies four letters and drops the literal's terminating zero.
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + type_at, static_cast<uInt>(out.size() - type_at));
  put_u32be(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

tarnvale::Result<std::vector<std::uint8_t>, std::string> encode_png(
    std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) {
  if (width == 0 || height == 0 || width > kPngMaxEdge || height > kPngMaxEdge) {
    return std::string("PNG size " + std::to_string(width) + " x " + std::to_string(height) +
                       " is outside 1 to " + std::to_string(kPngMaxEdge));
  }
  const std::size_t row_bytes = std::size_t{4} * width;
  // The row slices below rely on this exact length. A 2 x 2 picture needs 16 bytes and becomes 18
  // raw bytes with its two filter bytes.
  if (rgba.size() != row_bytes * height) {
    return std::string("PNG pixels: " + std::to_string(rgba.size()) + " bytes for " +
                       std::to_string(width) + " x " + std::to_string(height) + " RGBA");
  }

  // Every row starts with its filter type; flat icon art packs well unfiltered.
  std::vector<std::uint8_t> raw;
  raw.reserve((row_bytes + 1) * height);
  for (std::size_t y = 0; y < height; ++y) {
    raw.push_back(kFilterNone);
    const auto row = rgba.subspan(y * row_bytes, row_bytes);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  // The size goes in as the buffer's capacity, a worst-case bound, and comes back as the bytes
  // used; the resize below cuts off the rest.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    return std::string("PNG pixels could not be compressed");
  }
  packed.resize(packed_size);

  std::vector<std::uint8_t> header;
  put_u32be(header, width);
  put_u32be(header, height);
  // Bit depth, colour type, then deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {kBitDepth, kColourTypeRgba, 0, 0, 0});

  std::vector<std::uint8_t> png(kSignature.begin(), kSignature.end());
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", packed);
  // The end chunk has no data but still carries a length of 0 and a CRC over its type.
  put_chunk(png, "IEND", {});
  return png;
}

}  // namespace tarnvale_gui
