#include "qxp/layout/formats.h"

#include <cmath>
#include <cstdint>
#include <span>

namespace tarnvale::qxp::layout {
namespace {

// Entry fields are read at fixed offsets inside an entry that is known to be
// whole, so these cannot run past the body.
std::uint16_t u16_at(std::span<const std::uint8_t> entry, std::size_t off, bool big_endian) {
  return static_cast<std::uint16_t>(read_uint(entry.data() + off, 2, big_endian));
}

double frac_at(std::span<const std::uint8_t> entry, std::size_t off, bool big_endian) {
  const auto raw = static_cast<std::int32_t>(read_uint(entry.data() + off, 4, big_endian));
  return static_cast<double>(raw) / 65536.0;
}

// Indents and spacing of 10000 points or more are damage, not layout.
double bounded(double v) { return std::fabs(v) < 10000.0 ? v : 0.0; }

CharFormat char_format_from(std::span<const std::uint8_t> e, bool be) {
  CharFormat f;
  f.font_id = u16_at(e, 8, be);
  // Only the low-order byte of the style word counts; reading the word in
  // file order finds it at byte 11 (Mac) or byte 10 (Windows).
  const unsigned style = u16_at(e, 10, be) & 0xFFu;
  f.bold = (style & 0x01u) != 0;
  f.italic = (style & 0x02u) != 0;
  f.size = frac_at(e, 12, be);
  f.colour_id = u16_at(e, 20, be);
  return f;
}

ParaFormat para_format_from(std::span<const std::uint8_t> e, bool be) {
  ParaFormat f;
  f.left_indent = bounded(frac_at(e, 4, be));
  f.first_line_indent = bounded(frac_at(e, 8, be));
  f.right_indent = bounded(frac_at(e, 12, be));
  const double leading = frac_at(e, 16, be);
  if (leading > 0.01) f.leading = bounded(leading);  // zero or negative: auto leading
  f.space_before = bounded(frac_at(e, 20, be));
  f.space_after = bounded(frac_at(e, 24, be));
  const std::uint8_t align = e[30];
  if (align <= 4) f.alignment = static_cast<ParagraphAlignment>(align);
  return f;
}

template <class Format, class Decode>
std::optional<std::vector<Format>> parse_table(Cur& cur, std::size_t entry_size, Decode decode) {
  const auto body = cur.record();
  if (!body) return std::nullopt;
  const std::span<const std::uint8_t> data = body->data();
  std::vector<Format> out;
  out.reserve(data.size() / entry_size);
  for (std::size_t off = 0; data.size() - off >= entry_size; off += entry_size) {
    out.push_back(decode(data.subspan(off, entry_size), cur.big_endian()));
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
