/*
 * Writes the fixed-layout pieces that page and object records are put together from, each returned
 * as plain bytes for the caller to append. Optional model fields replace a stored count or length
 * without changing the data behind it, so a record can be made to disagree with its own contents.
 */
#include "support/geometry_records.h"

namespace tvtest {

ByteVec rect_bytes(bool big_endian, const Rect4& r) {
  Bytes b(big_endian);
  for (double v : r) b.fixed(v);
  return b.take();
}

// One box gives 5 records in big-endian files and 6 in little-endian ones; two boxes give 7 and 8.
std::size_t page_trailing_records(bool big_endian, std::size_t boxes) {
  return (big_endian ? 2 : 3) + 2 * boxes + 1;
}

ByteVec page_head(bool big_endian, const PageHeadModel& model) {
  Bytes b(big_endian);
  b.fill(6, 0xEE);
  b.u16(model.count.value_or(static_cast<std::uint16_t>(model.boxes.size())));
  b.zeros(2);
  for (const Rect4& r : model.boxes) {
    b.raw(rect_bytes(big_endian, r));
    // 16 bytes of rectangle and 36 of filler, then 8 or 12 zeros, make the entry 60 or 64 bytes
    // long.
    b.fill(36, 0xEE).zeros(model.v3 ? 8 : 12);
  }
  const std::size_t n =
      model.trailing.value_or(page_trailing_records(big_endian, model.boxes.size()));
  for (std::size_t i = 0; i < n; ++i) b.record(ByteVec(model.trailing_body, 0xAB));
  return b.take();
}

ByteVec bezier_record(bool big_endian, const BezierModel& model) {
  Bytes out(big_endian);
  if (model.empty) return out.u32(0).take();
  Bytes body(big_endian);
  body.zeros(2);
  body.u16(model.path_count.value_or(static_cast<std::uint16_t>(model.paths.size())));
  body.raw(rect_bytes(big_endian, model.bbox));
  for (const auto& path : model.paths) {
    body.u16(static_cast<unsigned>(path.size()));
    for (const PointModel& p : path) {
      body.fixed(p.anchor_x).fixed(p.anchor_y).fixed(p.left_x).fixed(p.left_y);
      body.fixed(p.right_x).fixed(p.right_y);
    }
  }
  body.zeros(model.slack);
  // The length is written apart from the body, not through record(), so that the override can
  // differ from the real size.
  out.u32(model.length.value_or(static_cast<std::uint32_t>(body.size())));
  return out.raw(body.bytes()).take();
}

ByteVec gradient_record(bool big_endian, std::size_t body_len) {
  return Bytes(big_endian).record(ByteVec(body_len, 0x5A)).take();
}

ByteVec text_settings(bool big_endian, std::uint8_t columns) {
  Bytes b(big_endian);
  b.zeros(2);
  for (int i = 0; i < 7; ++i) b.fixed(1.5 * i);
  return b.u8(columns).zeros(1).fill(10, 0xEE).take();
}

ByteVec text_object_end(bool big_endian, const TextEndModel& model) {
  Bytes b(big_endian);
  // A non-zero offset into an existing story means a continuing frame, which gets no bytes at all.
  // Otherwise the tail is 12 bytes, plus the extra record if there is one, plus 16 more when the
  // content id is 0.
  if (model.content_id != 0 && model.text_offset != 0) return b.take();
  b.zeros(4).u32(model.extra_record ? 1 : 0).zeros(4);
  if (model.extra_record) b.record(*model.extra_record);
  if (model.content_id == 0) b.zeros(16);
  return b.take();
}

ByteVec picture_settings(bool big_endian, std::uint32_t data_word) {
  Bytes b(big_endian);
  b.fill(4, 0xEE).u32(data_word).zeros(16);
  for (int i = 0; i < 6; ++i) b.fixed(0.25 * i);
  return b.take();
}

}  // namespace tvtest
