/*
 * Builds 3.1 and 3.3 test documents out of plain models. write_doc_v3 runs record_stream_v3 twice:
 * once with placeholder ids to size the stream and set its blocks aside, and again once the story
 * and picture chains have real ids. The stream holds setup records, then pages with their objects,
 * and object_record_v3 closes each object with the tail for its kind. One 16-bit key runs through
 * the whole stream, so object order matters.
 */
#include "support/doc_v3.h"

#include <stdexcept>

#include "support/qxp_file.h"

namespace tvtest {
namespace {

// Bytes the reader must not use are written with this value, not zeros, so
// that a read at the wrong offset shows.
constexpr std::uint8_t kUnused = 0x5A;

ByteVec pattern_body(std::size_t n, std::uint8_t seed) {
  ByteVec body(n);
  for (std::size_t i = 0; i < n; ++i) body[i] = static_cast<std::uint8_t>(seed + 13 * i);
  return body;
}

// The seed also sets the length, so the records of one tail differ in size: 0x10 gives 7 bytes,
// 0x20 gives 9 and 0x50 gives 8. An absent record writes nothing, not even a zero length.
void optional_record(Bytes& b, bool present, std::uint8_t seed) {
  if (present) b.record(pattern_body(5 + seed % 7, seed));
}

void frame_block(Bytes& b) { b.fill(10, kUnused); }

void line_tail(Bytes& b) { b.fixed(1.5).fill(2, kUnused); }

void empty_tail(Bytes& b, const ObjectModelV3& o, bool polygon) {
  frame_block(b);
  b.fill(4, kUnused).u32(o.empty_end_record).fill(74, kUnused);
  optional_record(b, polygon, 0x10);
  optional_record(b, o.empty_end_record != 0, 0x20);
}

void text_tail(Bytes& b, const ObjectModelV3& o, bool polygon, std::uint16_t content_id) {
  frame_block(b);
  b.fill(4, kUnused).u32(o.text_end_record).u32(o.text_offset).fill(4, kUnused);
  for (int i = 0; i < 7; ++i) b.fixed(-3.25 * i);
  b.u8(o.columns).fill(1, kUnused).fill(8, kUnused).u32(0xDEADBEEF).fill(8, kUnused);
  optional_record(b, polygon, 0x10);
  // The story tail is written for a box with id 0 or with text offset 0, so a box with id 7 and
  // offset 500 has none. Id 0 alone adds 12 more bytes.
  if (content_id == 0 || o.text_offset == 0) {
    b.fill(4, kUnused).u32(o.story_tail_record).fill(4, kUnused);
    optional_record(b, o.story_tail_record != 0, 0x30);
    if (content_id == 0) b.fill(12, kUnused);
  }
  optional_record(b, o.text_end_record != 0, 0x40);
}

void picture_tail(Bytes& b, const ObjectModelV3& o, bool polygon, bool v33) {
  frame_block(b);
  b.fill(4, kUnused);
  // 3.3 spends 6 bytes here, word included, where 3.1 has 10 unused ones, so the later fields sit
  // 4 bytes apart between the versions.
  if (v33) {
    b.u32(o.picture_data_record).fill(2, kUnused);
  } else {
    b.fill(4 + 5 + 1, kUnused);
  }
  b.u32(o.picture_front_record);
  b.fill(14, kUnused);
  for (int i = 0; i < 6; ++i) b.fixed(0.75 * i);
  b.fill(22, kUnused).u32(o.picture_back_record).fill(4, kUnused);
  optional_record(b, polygon, 0x10);
  optional_record(b, o.picture_front_record != 0, 0x50);
  // The data record comes after the front record, although its word is stored ahead of the front
  // word.
  optional_record(b, v33 && o.picture_data_record != 0, 0x60);
  optional_record(b, o.picture_back_record != 0, 0x70);
}

void group_tail(Bytes& b, const ObjectModelV3& o) {
  b.fill(10, kUnused).u16(o.members).fill(6, kUnused);
  b.fill(4 * static_cast<std::size_t>(o.members), 0x33);
}

// Lines and empty boxes share class 2, so only the shape code beside it can tell them apart.
std::uint8_t class_v33(KindV3 kind) {
  switch (kind) {
    case KindV3::kGroup:
      return 1;
    case KindV3::kTextBox:
      return 3;
    case KindV3::kPictureBox:
      return 5;
    case KindV3::kLine:
    case KindV3::kEmptyBox:
      break;
  }
  return 2;
}

std::uint16_t content_id_of(const ObjectModelV3& o, const std::vector<std::uint32_t>& story_ids,
                            const std::vector<std::uint32_t>& picture_blocks) {
  // A story wins when both indexes are set. at() throws on an index outside the model, and the id
  // keeps only its low 16 bits.
  if (o.story) return static_cast<std::uint16_t>(story_ids.at(*o.story));
  if (o.picture) return static_cast<std::uint16_t>(picture_blocks.at(*o.picture));
  return o.content_id;
}

std::uint16_t body_pages_of(const DocModelV3& doc) {
  if (doc.body_pages) return *doc.body_pages;
  const std::size_t n = doc.pages.size();
  return static_cast<std::uint16_t>(n > doc.master_pages ? n - doc.master_pages : 0);
}

}  // namespace

bool is_v33(const DocModelV3& doc) { return doc.version_word == 0x3F; }

std::uint8_t packed_type_v31(KindV3 kind, std::uint8_t shape) {
  switch (kind) {
    case KindV3::kLine:
      if (shape <= kShapeOrthogonalLine) return shape;
      break;
    case KindV3::kTextBox:
      if (shape == kShapeRectangle) return 3;
      break;
    case KindV3::kGroup:
      if (shape == kShapeRectangle) return 11;
      break;
    case KindV3::kPictureBox:
      // Picture shapes 2 to 5 map to 12 to 15, so a polygon is 15, the value object_record_v3
      // tests for.
      if (shape >= kShapeRectangle && shape <= kShapePolygon)
        return static_cast<std::uint8_t>(10 + shape);
      break;
    case KindV3::kEmptyBox:
      break;
  }
  throw std::invalid_argument("no 3.1 packed type for this kind and shape");
}

ByteVec object_record_v3(bool big_endian, bool v33, std::uint16_t key, const ObjectModelV3& o,
                         std::uint16_t content_id) {
  Bytes b(big_endian);
  bool polygon = false;
  std::uint8_t type_byte = kUnused;
  std::uint8_t content_class = 0;
  std::uint8_t shape_code = 0;
  if (v33) {
    content_class = o.content_class.value_or(class_v33(o.kind));
    shape_code = o.shape_code.value_or(o.shape);
    polygon = shape_code == kShapePolygon;
  } else {
    // The default is worked out before value_or picks, so a combination 3.1 lacks throws even if
    // packed_type is set. The polygon test uses the value before the key is applied.
    const std::uint8_t packed = o.packed_type.value_or(packed_type_v31(o.kind, o.shape));
    type_byte = static_cast<std::uint8_t>(packed ^ (key & 0xFFu));
    polygon = packed == 15;
  }
  // The no-colour bit is bit 7 in a Mac file and bit 0 in a Windows one; the
  // other of the two is set as noise.
  const unsigned no_colour_bit = big_endian ? 0x80u : 0x01u;
  const unsigned noise_bit = big_endian ? 0x01u : 0x80u;
  // Only the low half is keyed: id 0x0102 with key 0x0A0B stores 0x0B09 under the unchanged high
  // half.
  const std::uint32_t content_word =
      (static_cast<std::uint32_t>(o.content_high) << 16) | ((content_id ^ key) & 0xFFFFu);

  b.u8(type_byte).u8(o.colour).fixed(o.shade);
  b.u32(content_word);
  // A coloured object gives 0x25 in a Mac file and 0xA4 in a Windows one; without colour both give
  // 0xA5.
  b.u8((o.no_colour ? no_colour_bit : 0u) | noise_bit | 0x24u).fill(1, kUnused);
  b.fixed(o.rotation).fill(8, kUnused);
  b.u32(o.gradient ? 0x00010001u : 0u).fill(6, kUnused);
  if (v33) b.u8(content_class).u8(shape_code).fixed(0.5);
  if (o.gradient) b.raw(gradient_record(big_endian, 9));
  b.raw(rect_bytes(big_endian, o.bbox));
  // The model's kind picks the tail, even when an override makes the header's type fields say
  // something else.
  switch (o.kind) {
    case KindV3::kLine:
      line_tail(b);
      break;
    case KindV3::kEmptyBox:
      empty_tail(b, o, polygon);
      break;
    case KindV3::kTextBox:
      text_tail(b, o, polygon, content_id);
      break;
    case KindV3::kPictureBox:
      picture_tail(b, o, polygon, v33);
      break;
    case KindV3::kGroup:
      group_tail(b, o);
      break;
  }
  ByteVec out = b.take();
  if (o.cut_to && *o.cut_to < out.size()) out.resize(*o.cut_to);
  return out;
}

ByteVec record_stream_v3(const DocModelV3& doc, const std::vector<std::uint32_t>& story_ids,
                         const std::vector<std::uint32_t>& picture_blocks) {
  const bool big = doc.big_endian;
  const bool v33 = is_v33(doc);
  Bytes b(big);
  // Setup records; those the reader skips get bodies of assorted lengths.
  b.record(pattern_body(7, 0x01)).record({}).record(pattern_body(13, 0x02));
  b.record(pattern_body(2, 0x03));
  b.raw(font_record(big, true, doc.fonts));
  if (v33) b.record(pattern_body(9, 0x04));
  b.raw(colour_record_v3(big, doc.colours));
  b.record(pattern_body(5, 0x05)).record({}).record(pattern_body(21, 0x06));
  b.record(pattern_body(4, 0x07));
  b.raw(char_format_record_v3(big, doc.char_formats));
  b.record(pattern_body(3, 0x08)).record(pattern_body(11, 0x09));

  std::uint16_t key = doc.seed;
  for (const PageModelV3& page : doc.pages) {
    PageHeadModel head;
    head.boxes = page.boxes;
    head.v3 = true;
    b.raw(page_head(big, head));
    // Leaves the page loop, so later pages are dropped too; the stream tail is still added.
    if (page.omit_object_count) break;
    b.u32(page.object_count.value_or(static_cast<std::uint32_t>(page.objects.size())));
    for (const ObjectModelV3& o : page.objects) {
      b.raw(object_record_v3(big, v33, key, o, content_id_of(o, story_ids, picture_blocks)));
      // The key moves on with each object and carries over from page to page, wrapping at 16 bits:
      // 0x1234, 0x1245, 0x1256 with the default seed and step.
      key = static_cast<std::uint16_t>(key + doc.step);
    }
  }
  b.zeros(doc.stream_tail);

  ByteVec stream = b.take();
  if (doc.cut_stream_at && *doc.cut_stream_at < stream.size()) stream.resize(*doc.cut_stream_at);
  // Runs after the cut, so the shortened stream is what gets padded. The size test makes sure the
  // first record, 4 length bytes and 7 of body, is whole before it is patched.
  if (doc.stream_ends_exactly && stream.size() >= 4 + 7) {
    // The first record's body grows until the stream fills whole block payloads.
    constexpr std::size_t kPayload = kBlockSize - 4;
    // With 256-byte blocks the payload is 252, so 1000 bytes leave 244 over and need 8 more. The
    // outer remainder turns a pad of 252 into 0.
    const std::size_t pad = (kPayload - stream.size() % kPayload) % kPayload;
    stream.insert(stream.begin() + 4, pad, std::uint8_t{0x11});
    Bytes len(big);
    len.u32(static_cast<std::uint32_t>(7 + pad));
    std::copy(len.bytes().begin(), len.bytes().end(), stream.begin());
  }
  return stream;
}

WrittenDocV3 write_doc_v3(const DocModelV3& doc) {
  HeaderModel h;
  h.big_endian = doc.big_endian;
  h.version_word = doc.version_word;
  h.seed = doc.seed;
  h.step = doc.step;
  h.layout_flag = doc.layout_flag;
  h.body_pages = body_pages_of(doc);
  h.master_pages = doc.master_pages;
  QxpFile file(h);

  // The stream's size does not depend on the ids, so its blocks can be set
  // aside before the stories and pictures take the blocks behind them.
  WrittenDocV3 out;
  out.story_ids.assign(doc.stories.size(), 0);
  out.picture_blocks.assign(doc.pictures.size(), 0);
  // Id 0 sends a text box that names a story down text_tail's longest path, so this size can
  // exceed the final stream but not fall short of it.
  const std::size_t stream_size = record_stream_v3(doc, out.story_ids, out.picture_blocks).size();
  const std::size_t stream_blocks =
      stream_size == 0 ? 1 : (stream_size + kBlockSize - 5) / (kBlockSize - 4);
  // The stream starts at block 3, so its last block is 2 plus the count: 1000 bytes take 4 blocks,
  // 3 to 6.
  file.block(static_cast<std::uint32_t>(2 + stream_blocks));

  for (std::size_t i = 0; i < doc.stories.size(); ++i) {
    StoryModel story = doc.stories[i];
    story.v3 = true;
    out.story_ids[i] = add_story(file, story);
  }
  for (std::size_t i = 0; i < doc.pictures.size(); ++i) {
    out.picture_blocks[i] = add_picture(file, doc.pictures[i]);
  }
  file.write_simple_chain(3, record_stream_v3(doc, out.story_ids, out.picture_blocks));
  out.bytes = file.take();
  return out;
}

}  // namespace tvtest
