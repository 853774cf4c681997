#include "qxp/layout/picture.h"

#include <algorithm>
#include <vector>

#include "qxp/chain.h"

namespace tarnvale::qxp::layout {
namespace {

// The picture proper starts after a 46-byte preamble in Windows documents.
constexpr std::size_t kWindowsPictureStart = 46;

PictureData found(std::span<const std::uint8_t> bytes, std::string_view ext,
                  std::size_t header = 0) {
  PictureData p;
  std::vector<std::uint8_t> out(header, 0);
  out.insert(out.end(), bytes.begin(), bytes.end());
  p.bytes = std::move(out);
  p.ext = ext;
  return p;
}

std::optional<PictureData> sniff_mac(std::span<const std::uint8_t> s) {
  // The version opcode follows the 2-byte size and the 8-byte frame, which
  // start 4 bytes into the stream.
  const bool v1 = s.size() >= 16 && s[14] == 0x11 && s[15] == 0x01;
  const bool v2 =
      s.size() >= 18 && s[14] == 0x00 && s[15] == 0x11 && s[16] == 0x02 && s[17] == 0xFF;
  if (!v1 && !v2) return PictureData{};
  return found(s.subspan(4), "pict", kPictFileHeaderSize);
}

std::optional<PictureData> sniff_windows(std::span<const std::uint8_t> s) {
  if (s.size() < kWindowsPictureStart + 2) return PictureData{};
  const std::span<const std::uint8_t> pic = s.subspan(kWindowsPictureStart);
  if (pic[0] == 0xD7 && pic[1] == 0xCD) return found(pic, "wmf");  // placeable metafile key
  if (pic[0] == 'B' && pic[1] == 'M') {
    if (pic.size() < 6) return std::nullopt;
    const std::uint32_t file_size =
        static_cast<std::uint32_t>(pic[2]) | static_cast<std::uint32_t>(pic[3]) << 8 |
        static_cast<std::uint32_t>(pic[4]) << 16 | static_cast<std::uint32_t>(pic[5]) << 24;
    // A size below the 14-byte file header cannot be right: keep everything.
    if (file_size < 14) return found(pic, "bmp");
    return found(pic.first(std::min<std::size_t>(file_size, pic.size())), "bmp");
  }
  return PictureData{};
}

}  // namespace

std::optional<PictureData> sniff_picture_stream(std::span<const std::uint8_t> stream,
                                                bool big_endian) {
  if (stream.empty()) return std::nullopt;
  return big_endian ? sniff_mac(stream) : sniff_windows(stream);
}

std::optional<PictureData> sniff_picture(std::span<const std::uint8_t> file,
                                         std::uint32_t picture_block, bool big_endian) {
  const std::vector<std::uint8_t> stream = chain::chain(file, picture_block, big_endian);
  return sniff_picture_stream(stream, big_endian);
}

}  // namespace tarnvale::qxp::layout
