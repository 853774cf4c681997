/*
 * Writes each format table by filling a body with fixed-size entries and then wrapping it, so that
 * the length in front follows from the bytes written. Nothing here checks an entry's size, so the
 * widths in each loop have to keep adding up to it when a field changes.
 */
#include "support/format_records.h"

namespace tvtest {

ByteVec char_format_record(bool big_endian, const std::vector<CharFormatModel>& formats,
                           std::size_t slack) {
  Bytes body(big_endian);
  for (const CharFormatModel& f : formats) {
    body.fill(8, 0xEE);  // ignored bytes: non-zero so a misplaced read shows
    body.u16(f.font_id).u16(f.style).fixed(f.size).zeros(4);
    // These 48 bytes bring the entry to 64, after 8 ignored and 12 for font, style, size and a
    // gap.
    body.u16(f.colour_id).zeros(2).fixed(1.0).zeros(36);
  }
  body.zeros(slack);
  return Bytes(big_endian).record(body.take()).take();
}

ByteVec char_format_record_v3(bool big_endian, const std::vector<CharFormatModel>& formats,
                              std::size_t slack) {
  Bytes body(big_endian);
  body.zeros(2);
  for (const CharFormatModel& f : formats) {
    body.u16(f.font_id).u16(f.style).fixed(f.size).zeros(4);
    body.u8(f.colour_id).zeros(33);
  }
  body.zeros(slack);
  return Bytes(big_endian).record(body.take()).take();
}

ByteVec para_format_record(bool big_endian, const std::vector<ParaFormatModel>& formats,
                           std::size_t slack) {
  Bytes body(big_endian);
  for (const ParaFormatModel& f : formats) {
    body.fill(4, 0xEE);
    body.fixed(f.left_indent).fixed(f.first_line_indent).fixed(f.right_indent);
    body.fixed(f.leading).fixed(f.space_before).fixed(f.space_after);
    body.zeros(2).u8(f.alignment).zeros(225);
  }
  body.zeros(slack);
  return Bytes(big_endian).record(body.take()).take();
}

ByteVec tab_stop_record(bool big_endian, const TabStopModel& model) {
  Bytes body(big_endian);
  for (std::uint16_t n : model.stop_counts) body.zeros(2).u16(n).zeros(4);
  body.zeros(model.slack);
  Bytes out(big_endian);
  out.record(body.take());
  if (model.blocks_behind) {
    // The blocks come after the wrapped record, so its length doesn't count them. A count of 2
    // gives 4 + 2 * 8 = 20 bytes with stops at 36 and 72; a count of 0 still gives its four-byte
    // word.
    for (std::uint16_t n : model.stop_counts) {
      out.u32(n);
      for (unsigned i = 0; i < n; ++i) out.fixed(36.0 * (i + 1)).zeros(4);
    }
  }
  return out.take();
}

}  // namespace tvtest
