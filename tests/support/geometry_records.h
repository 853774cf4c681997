#ifndef TARNVALE_TESTS_SUPPORT_GEOMETRY_RECORDS_H_
#define TARNVALE_TESTS_SUPPORT_GEOMETRY_RECORDS_H_

// Fixed-layout sub-records of page and object records: the page record
// head, rectangles, bezier outlines, gradient blocks and the settings blocks
// of text and picture boxes, in the given byte order.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/bytes.h"

namespace tvtest {

using Rect4 = std::array<double, 4>;  // top, left, bottom, right

// Four 16.16 values.
ByteVec rect_bytes(bool big_endian, const Rect4& r);

struct PageHeadModel {
  std::vector<Rect4> boxes;             // one or two
  bool v3 = false;                      // 60-byte entries instead of 64
  std::optional<std::uint16_t> count;   // overrides the stored rectangle count
  std::optional<std::size_t> trailing;  // overrides the number of trailing records
  std::size_t trailing_body = 0;        // body bytes of each trailing record
};

// How many length-prefixed records follow the rectangle entries.
std::size_t page_trailing_records(bool big_endian, std::size_t boxes);

// The head of a page record, up to where its object count would follow.
ByteVec page_head(bool big_endian, const PageHeadModel& model);

struct PointModel {
  double anchor_x = 0, anchor_y = 0, left_x = 0, left_y = 0, right_x = 0, right_y = 0;
};

struct BezierModel {
  bool empty = false;  // a record of length 0
  Rect4 bbox{};
  std::vector<std::vector<PointModel>> paths;
  std::optional<std::uint16_t> path_count;  // overrides paths.size()
  std::optional<std::uint32_t> length;      // overrides the body length
  std::size_t slack = 0;                    // body bytes after the last point
};

ByteVec bezier_record(bool big_endian, const BezierModel& model);

// A gradient block: one length-prefixed record.
ByteVec gradient_record(bool big_endian, std::size_t body_len = 12);

// The 42-byte text settings block.
ByteVec text_settings(bool big_endian, std::uint8_t columns);

struct TextEndModel {
  std::uint32_t content_id = 0;
  std::uint32_t text_offset = 0;
  std::optional<ByteVec> extra_record;  // body of the record announced by X
};

// The tail of a text object; empty for a frame that continues a story.
ByteVec text_object_end(bool big_endian, const TextEndModel& model);

// The 48-byte picture settings block.
ByteVec picture_settings(bool big_endian, std::uint32_t data_word);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_GEOMETRY_RECORDS_H_
