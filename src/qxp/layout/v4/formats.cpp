#include "qxp/layout/v4/formats.h"

#include <cmath>
#include <cstdint>

namespace tarnvale::qxp::layout {
namespace {

// Field offsets inside a character format entry.
constexpr std::size_t kCharFontIdOffset = 8;  // then the style word and the 16.16 size
constexpr std::size_t kCharColourIdOffset = 20;

// Field offsets inside a paragraph format entry.
constexpr std::size_t kParaIndentsOffset = 4;  // left, first line, right, leading, before, after
constexpr std::size_t kParaAlignmentOffset = 30;

// Indents and spacing of 10000 points or more are damage, not layout.
double bounded(double v) { return std::fabs(v) < 10000.0 ? v : 0.0; }

// Entries are whole, so their fields never run past them.
std::optional<CharFormat> char_format_from(Cur e) {
  e.seek(kCharFontIdOffset);
  const auto font_id = e.u16();
  const auto style_word = e.u16();
  const auto size = e.frac();
  e.seek(kCharColourIdOffset);
  const auto colour_id = e.u16();
  if (e.failed()) return std::nullopt;
  CharFormat f;
  f.font_id = *font_id;
  // Only the low-order byte of the style word counts; reading the word in
  // file order finds it at byte 11 (Mac) or byte 10 (Windows).
  const unsigned style = *style_word & 0xFFu;
  f.bold = (style & 0x01u) != 0;
  f.italic = (style & 0x02u) != 0;
  f.size = *size;
  f.colour_id = *colour_id;
  return f;
}

std::optional<ParaFormat> para_format_from(Cur e) {
  e.seek(kParaIndentsOffset);
  const auto left = e.frac();
  const auto first_line = e.frac();
  const auto right = e.frac();
  const auto leading = e.frac();
  const auto before = e.frac();
  const auto after = e.frac();
  e.seek(kParaAlignmentOffset);
  const auto align = e.u8();
  if (e.failed()) return std::nullopt;
  ParaFormat f;
  f.left_indent = bounded(*left);
  f.first_line_indent = bounded(*first_line);
  f.right_indent = bounded(*right);
  if (*leading > 0.01) f.leading = bounded(*leading);  // zero or negative: auto leading
  f.space_before = bounded(*before);
  f.space_after = bounded(*after);
  if (*align <= 4) f.alignment = static_cast<ParagraphAlignment>(*align);
  return f;
}

template <class Format, class Decode>
std::optional<std::vector<Format>> parse_table(Cur& cur, std::size_t entry_size, Decode decode) {
  auto body = cur.record();
  if (!body) return std::nullopt;
  std::vector<Format> out;
  out.reserve(body->len() / entry_size);
  // Bytes after the last whole entry are left alone.
  while (body->remaining() >= entry_size) {
    const auto format = decode(*body->sub(entry_size));
    if (!format) break;
    out.push_back(*format);
  }
  return out;
}

}  // namespace

std::optional<std::vector<CharFormat>> parse_char_formats(Cur& cur) {
  return parse_table<CharFormat>(cur, kCharFormatEntrySize, char_format_from);
}

std::optional<std::vector<ParaFormat>> parse_para_formats(Cur& cur) {
  return parse_table<ParaFormat>(cur, kParaFormatEntrySize, para_format_from);
}

}  // namespace tarnvale::qxp::layout
