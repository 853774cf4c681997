#ifndef TARNVALE_TESTS_SUPPORT_FORMAT_RECORDS_H_
#define TARNVALE_TESTS_SUPPORT_FORMAT_RECORDS_H_

// Text format records as a document stores them: the 4.x character and
// paragraph format tables with the tab-stop record between them, and the
// 3.1/3.3 character format table. Each function returns the whole
// length-prefixed record in the given byte order.

#include <cstdint>
#include <vector>

#include "support/bytes.h"

namespace tvtest {

struct CharFormatModel {
  std::uint16_t font_id = 0;
  std::uint16_t style = 0;  // the whole style word; bit 0 bold, bit 1 italic of its low byte
  double size = 12;
  std::uint16_t colour_id = 1;
};

struct ParaFormatModel {
  double left_indent = 0;
  double first_line_indent = 0;
  double right_indent = 0;
  double leading = 0;
  double space_before = 0;
  double space_after = 0;
  std::uint8_t alignment = 0;
};

// 64-byte entries; `slack` zero bytes follow the last entry inside the body.
ByteVec char_format_record(bool big_endian, const std::vector<CharFormatModel>& formats,
                           std::size_t slack = 0);

// 3.1/3.3: two unused bytes, then 46-byte entries (font id, style word, size,
// 4 unused, colour id byte, 33 unused).
ByteVec char_format_record_v3(bool big_endian, const std::vector<CharFormatModel>& formats,
                              std::size_t slack = 0);

// 256-byte entries.
ByteVec para_format_record(bool big_endian, const std::vector<ParaFormatModel>& formats,
                           std::size_t slack = 0);

// The tab-stop record: one 8-byte entry per paragraph format with its stop
// count at offset 2, then, outside the record, one block per entry (4 bytes,
// then 8 per stop). `blocks_behind` false leaves the blocks out.
struct TabStopModel {
  std::vector<std::uint16_t> stop_counts;
  std::size_t slack = 0;
  bool blocks_behind = true;
};
ByteVec tab_stop_record(bool big_endian, const TabStopModel& model);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_FORMAT_RECORDS_H_
