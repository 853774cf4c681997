/*
 * Writes 4.x object records and the page record around them, passing one ScrambleV4 through every
 * call. Its state moves as fields are written, so the order of calls on it is part of the format:
 * the object count first, then for each object the content type, shape and content id, and
 * object_done() last. object_record_v4() writes the common head, and body() adds the layout that
 * content type and shape select without touching the scrambler.
 */
#include "support/object_records_v4.h"

namespace tvtest {
namespace {

// Straight lines only; body() tests for kBezierLine separately.
bool is_line(std::uint8_t shape) { return shape == kLine || shape == kOrthogonalLine; }

// Adds nothing for a frame that continues a story, where content id and text offset are both
// non-zero.
void text_tail(Bytes& b, const ObjectModelV4& m) {
  b.raw(text_object_end(b.big_endian(), {m.content_id, m.text_offset, m.tail_record}));
}

void body(Bytes& b, const ObjectModelV4& m) {
  const bool big = b.big_endian();
  auto unused = [&](std::size_t n) { b.fill(n, kUnusedV4); };
  auto rect = [&] { b.raw(rect_bytes(big, m.bbox)); };
  auto radius = [&] { b.fixed(4.5); };
  auto gradient = [&] {
    if (m.gradient) b.raw(gradient_record(big, 20));
  };
  auto outline = [&] { b.raw(bezier_record(big, m.outline)); };

  if (m.content_type == kGroup) {
    unused(68);
    rect();
    unused(24);
    b.u16(m.members);
    unused(10);
    // Four bytes for each member unless overridden, so 3 members take 12.
    unused(m.member_bytes.value_or(4 * static_cast<std::size_t>(m.members)));
    return;
  }
  unused(64);
  // `box` is true for a bezier box as well, so the two flags together separate four layouts:
  // straight line, bezier line, plain box and bezier box. Where a plain box is handled by `box`
  // alone, kBezierBox has to be tested first.
  const bool box = !is_line(m.shape) && m.shape != kBezierLine;
  const bool bezier = m.shape == kBezierLine || m.shape == kBezierBox;
  switch (m.content_type) {
    case kNone:
      if (m.shape == kBezierLine) {
        unused(44);
        outline();
      } else if (m.shape == kBezierBox) {
        unused(44);
        gradient();
        outline();
      } else if (box) {
        unused(4);
        rect();
        radius();
        unused(20);
        gradient();
      } else {
        unused(4);
        rect();
        unused(24);
      }
      return;
    case kText:
      if (!box) {  // text paths
        if (bezier) {
          // The same 44 bytes as the other branch, 4 + 16 + 24, but with no rectangle in them; the
          // text offset lands at the same place either way.
          unused(44);
        } else {
          unused(4);
          rect();
          unused(24);
        }
        b.u32(m.text_offset);
        unused(44);
        b.u32(0x11111111).u32(0x22222222);
        unused(12);
        if (bezier) outline();
        text_tail(b, m);
      } else if (bezier) {
        unused(44);
        gradient();
        b.u32(m.text_offset);
        unused(2);
        b.raw(text_settings(big, m.columns));
        b.u32(0x33333333).u32(0x44444444);
        unused(12);
        outline();
        text_tail(b, m);
      } else {
        unused(4);
        rect();
        radius();
        unused(20);
        gradient();
        b.u32(m.text_offset);
        unused(2);
        b.raw(text_settings(big, m.columns));
        b.u32(0x55555555).u32(m.no_tail_word);
        unused(12);
        // A non-zero word ends the object here, with no tail; the other text layouts don't look at
        // it.
        if (m.no_tail_word == 0) text_tail(b, m);
      }
      return;
    case kPicture: {
      const ByteVec first_record = Bytes(big).record(ByteVec(10, 0x77)).take();
      if (bezier) {
        unused(40);
        b.raw(first_record);
        gradient();
        b.raw(picture_settings(big, m.picture_word));
        // As long as the plain layout's 52 + 4 + 20 bytes, but without a clip flag: the outline
        // always follows, and `clip` isn't used.
        unused(76);
        outline();
      } else {
        unused(4);
        rect();
        radius();
        unused(16);
        b.raw(first_record);
        gradient();
        b.raw(picture_settings(big, m.picture_word));
        unused(52);
        // Announces the clip outline that follows 20 bytes later, so the flag and the record have
        // to appear together.
        b.u32(m.clip ? 1 : 0);
        unused(20);
        if (m.clip) b.raw(bezier_record(big, *m.clip));
      }
      // Applies to both picture layouts: the closing record needs a content id and a non-zero
      // picture word.
      if (m.content_id != 0 && m.picture_word != 0) b.record(ByteVec(m.picture_end_body, 0x66));
      return;
    }
    default:
      return;  // not a layout the format defines: the common part alone
  }
}

}  // namespace

ByteVec object_record_v4(bool big_endian, ScrambleV4& s, const ObjectModelV4& m) {
  Bytes b(big_endian);
  const std::uint8_t no_colour_bit = big_endian ? 0x80 : 0x01;
  // Set the bit the other byte order would use, so that a reader looking at
  // the wrong bit drops the colour.
  const std::uint8_t other_bit = big_endian ? 0x01 : 0x80;
  b.u8(m.flag_byte.value_or(m.no_colour ? no_colour_bit : other_bit));
  b.u8(kUnusedV4);
  b.u16(m.colour);
  b.fixed(m.shade);
  b.fill(4, kUnusedV4);
  // Sits at offset 12, after 1 + 1 + 2 + 4 + 4 bytes. A field added or widened before it also
  // changes the offset patched below.
  b.u32(0);  // the content id, scrambled below
  b.fixed(m.rotation);
  b.fill(8, kUnusedV4);
  b.u32(0xDEADBEEFu);
  b.u32(m.gradient ? 0x00010000u : 0u);
  b.fill(6, kUnusedV4);
  b.u8(s.content_type_byte(m.content_type));
  b.u8(s.shape_byte(m.shape));
  // The content id is scrambled with the stream as it stands after the
  // content type has moved it.
  b.put_u32_at(12, 0xBEEF0000u | s.content_id_word(m.content_id));
  body(b, m);
  // Comes after the content id has been scrambled, and moves the state on for the next object.
  s.object_done(m.content_id);
  return b.take();
}

ByteVec page_record_v4(bool big_endian, ScrambleV4& s, const PageModelV4& m,
                       std::vector<std::size_t>* object_offsets) {
  Bytes b(big_endian);
  b.raw(page_head(big_endian, m.head));
  const auto count = m.object_count.value_or(static_cast<std::uint16_t>(m.objects.size()));
  // Scrambled before any object is written, since each object moves the state. An overridden count
  // changes only this word, not the number of objects that follow.
  b.u32(0x5A5A0000u | s.object_count_word(count));
  for (const ObjectModelV4& o : m.objects) {
    // Taken before the object is appended, so it is the object's start counted from the start of
    // the page record.
    if (object_offsets) object_offsets->push_back(b.size());
    b.raw(object_record_v4(big_endian, s, o));
  }
  return b.take();
}

}  // namespace tvtest
