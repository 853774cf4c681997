#include "qxp/layout/picture.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "qxp/byte_order.h"
#include "qxp/chain.h"

namespace tarnvale::qxp::layout {
namespace {

// The picture proper starts after a 46-byte preamble in Windows documents.
constexpr std::size_t kWindowsPictureStart = 46;
// A Mac picture starts with its size word 4 bytes into the stream; its
// version opcode follows the 2-byte size and the 8-byte frame.
constexpr std::size_t kMacPictureStart = 4;
constexpr std::size_t kPictVersionOffset = kMacPictureStart + 2 + 8;
// A Windows picture is told by its first two bytes.
constexpr std::size_t kWindowsSignatureSize = 2;
// A bitmap file header: "BM", the u32 file size, then 8 more bytes.
constexpr std::size_t kBitmapSizeOffset = 2;
constexpr std::size_t kBitmapFileHeaderSize = 14;

// The room left in front of the stream: a Mac stream goes where its first 4
// bytes line up with the last 4 of the PICT file header, so that a PICT
// picture is the buffer itself once those 4 bytes are zeroed.
std::size_t lead_for(bool big_endian) {
  return big_endian ? kPictFileHeaderSize - kMacPictureStart : 0;
}

PictureData found(std::vector<std::uint8_t> bytes, std::string_view ext) {
  PictureData p;
  p.bytes = std::move(bytes);
  p.ext = ext;
  return p;
}

// `buf` holds lead_for(true) zero bytes, then the stream.
std::optional<PictureData> cut_mac(std::vector<std::uint8_t> buf) {
  const std::size_t lead = lead_for(true);
  const std::span<const std::uint8_t> s = std::span<const std::uint8_t>(buf).subspan(lead);
  const auto version_is = [s](std::initializer_list<std::uint8_t> opcode) {
    return s.size() >= kPictVersionOffset + opcode.size() &&
           std::equal(opcode.begin(), opcode.end(), s.begin() + kPictVersionOffset);
  };
  const bool v1 = version_is({0x11, 0x01});
  const bool v2 = version_is({0x00, 0x11, 0x02, 0xFF});
  if (!v1 && !v2) return PictureData{};
  std::fill_n(buf.begin() + static_cast<std::ptrdiff_t>(lead), kMacPictureStart, std::uint8_t{0});
  return found(std::move(buf), "pict");
}

// `buf` holds the stream alone.
std::optional<PictureData> cut_windows(std::vector<std::uint8_t> buf) {
  if (buf.size() < kWindowsPictureStart + kWindowsSignatureSize) return PictureData{};
  const std::span<const std::uint8_t> pic =
      std::span<const std::uint8_t>(buf).subspan(kWindowsPictureStart);
  const auto drop_preamble = [&buf] {
    buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(kWindowsPictureStart));
  };
  if (pic[0] == 0xD7 && pic[1] == 0xCD) {  // placeable metafile key
    drop_preamble();
    return found(std::move(buf), "wmf");
  }
  if (pic[0] == 'B' && pic[1] == 'M') {
    // A bitmap file gives its size little-endian, whatever the document's order.
    const auto file_size = read_u32(pic, kBitmapSizeOffset, /*big_endian=*/false);
    if (!file_size) return std::nullopt;
    drop_preamble();
    // A size below the file header cannot be right: keep everything.
    if (*file_size >= kBitmapFileHeaderSize) {
      buf.resize(std::min<std::size_t>(*file_size, buf.size()));
    }
    return found(std::move(buf), "bmp");
  }
  return PictureData{};
}

std::optional<PictureData> cut(std::vector<std::uint8_t> buf, bool big_endian) {
  if (buf.size() == lead_for(big_endian)) return std::nullopt;  // an empty stream
  return big_endian ? cut_mac(std::move(buf)) : cut_windows(std::move(buf));
}

}  // namespace

PictureRead sniff_picture_within(std::span<const std::uint8_t> file, std::uint32_t picture_block,
                                 bool big_endian, std::size_t max_bytes) {
  PictureRead read;
  std::vector<std::uint8_t> buf(lead_for(big_endian), 0);
  if (!chain::append_chain_within(file, picture_block, big_endian, max_bytes, buf)) {
    read.over_budget = true;
    return read;
  }
  read.chain_bytes = buf.size() - lead_for(big_endian);
  read.picture = cut(std::move(buf), big_endian);
  return read;
}

}  // namespace tarnvale::qxp::layout
