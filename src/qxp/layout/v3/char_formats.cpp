#include "qxp/layout/v3/char_formats.h"

namespace tarnvale::qxp::layout {
namespace {

// Entries start after two unused bytes, so the unused end of the last entry
// may lie past the body; only its first 13 bytes are read.
constexpr std::size_t kFirstEntryOffset = 2;
// Offsets inside an entry.
constexpr std::size_t kFontIdOffset = 0;  // then the style word and the 16.16 size
constexpr std::size_t kColourIdOffset = 12;
constexpr std::size_t kReadSize = 13;

std::optional<CharFormat> read_entry(Cur at_entry) {
  auto read = at_entry.sub(kReadSize);
  if (!read) return std::nullopt;
  Cur& entry = *read;
  entry.seek(kFontIdOffset);
  const auto font_id = entry.u16();
  const auto style = entry.u16();
  const auto size = entry.frac();
  entry.seek(kColourIdOffset);
  const auto colour_id = entry.u8();
  if (entry.failed()) return std::nullopt;
  // Only the low-order byte of the style word carries bold and italic.
  const unsigned style_low = *style & 0xFFu;
  return CharFormat{*size, *font_id, *colour_id, (style_low & 1u) != 0, (style_low & 2u) != 0};
}

}  // namespace

std::optional<std::vector<CharFormat>> parse_char_formats_v3(Cur& cur) {
  const auto body = cur.record();
  if (!body) return std::nullopt;
  const std::size_t count = body->len() / kCharFormatEntrySizeV3;
  std::vector<CharFormat> formats;
  formats.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const auto format = read_entry(body->at(kFirstEntryOffset + kCharFormatEntrySizeV3 * k));
    if (!format) break;
    formats.push_back(*format);
  }
  return formats;
}

}  // namespace tarnvale::qxp::layout
