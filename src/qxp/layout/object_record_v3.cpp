/*
 * Decodes one 3.1 or 3.3 object record, reading a single cursor strictly in stream order.
 * read_object_v3 takes the common header, works out kind and shape from it, then reads the
 * optional gradient record, the rectangle and the tail that belongs to the kind. No overall record
 * length is read, so unused fields must be consumed exactly, or the next object would start at a
 * wrong byte. The version flag and the key have to match the record, since they select the layout
 * and undo the XOR on the type byte and content id.
 */
#include "qxp/layout/object_record_v3.h"

#include <optional>
#include <string_view>

#include "qxp/layout/object_geometry.h"

namespace tarnvale::qxp::layout {
namespace {

// The shape views a string literal, so it stays valid after being copied into the object that
// outlives this value.
struct KindShape {
  ObjectKind kind = ObjectKind::EmptyBox;
  std::string_view shape;
  bool polygon = false;  // a polygon box carries its outline as one more record
};

struct CommonHeader {
  std::uint8_t type_byte = 0;  // 3.1: the packed type, scrambled
  std::uint8_t colour = 0;
  std::uint16_t scrambled_content = 0;
  bool no_colour = false;
  double rotation = 0;
  bool gradient = false;
  std::uint8_t content_class = 0;  // 3.3 only
  std::uint8_t shape_code = 0;     // 3.3 only
};

// Indexed by the 3.3 shape code, so the order is fixed; kPolygonShape is the last index and also
// the upper bound checked before the lookup.
constexpr std::string_view kShapeNames[] = {
    "line", "orthogonal line", "rectangle", "cornered rectangle", "oval", "polygon",
};
constexpr std::uint8_t kPolygonShape = 5;

// The fixed part takes 34 bytes in 3.1. 3.3 adds a class byte, a shape byte and a 16.16 value that
// is read only to pass it, 40 bytes in all.
std::optional<CommonHeader> read_header(Cur& cur, bool v33) {
  CommonHeader h;
  const auto type_byte = cur.u8();
  const auto colour = cur.u8();
  if (!type_byte || !colour || !cur.skip(4)) return std::nullopt;
  const auto content = cur.u32();
  const auto flags = cur.u8();
  if (!content || !flags || !cur.skip(1)) return std::nullopt;
  const auto rotation = cur.frac();
  if (!rotation || !cur.skip(8)) return std::nullopt;
  const auto gradient = cur.u32();
  if (!gradient || !cur.skip(6)) return std::nullopt;
  h.type_byte = *type_byte;
  h.colour = *colour;
  // Only the low half is kept, still XORed with the key: 0x00011234 gives 0x1234.
  h.scrambled_content = static_cast<std::uint16_t>(*content & 0xFFFFu);
  // The no-colour bit sits at the byte's first bit in the file's order.
  h.no_colour = (*flags & (cur.big_endian() ? 0x80u : 0x01u)) != 0;
  h.rotation = *rotation;
  h.gradient = *gradient != 0;
  if (v33) {
    const auto content_class = cur.u8();
    const auto shape_code = cur.u8();
    if (!content_class || !shape_code || !cur.frac()) return std::nullopt;
    h.content_class = *content_class;
    h.shape_code = *shape_code;
  }
  return h;
}

// The 3.1 packed type, already unscrambled.
std::optional<KindShape> kind_v31(std::uint8_t packed) {
  switch (packed) {
    case 0:
      return KindShape{ObjectKind::Line, "line"};
    case 1:
      return KindShape{ObjectKind::Line, "orthogonal line"};
    case 3:
      return KindShape{ObjectKind::TextBox, "rectangle"};
    case 11:
      return KindShape{ObjectKind::Group, "rectangle"};
    case 12:
      return KindShape{ObjectKind::PictureBox, "rectangle"};
    case 13:
      return KindShape{ObjectKind::PictureBox, "cornered rectangle"};
    case 14:
      return KindShape{ObjectKind::PictureBox, "oval"};
    case 15:
      return KindShape{ObjectKind::PictureBox, "polygon", true};
    default:
      return std::nullopt;
  }
}

// Class 1 group, 2 and 4 no content, 3 text, 5 picture.
std::optional<ObjectKind> content_kind_v33(std::uint8_t content_class, std::uint8_t shape_code) {
  switch (content_class) {
    case 1:
      return ObjectKind::Group;
    case 2:
    case 4:
      // Shape codes 0 and 1 are the two line names in kShapeNames; with no content, a higher code
      // is an empty box.
      return shape_code <= 1 ? ObjectKind::Line : ObjectKind::EmptyBox;
    case 3:
      return ObjectKind::TextBox;
    case 5:
      return ObjectKind::PictureBox;
    default:
      return std::nullopt;
  }
}

// An absent record takes no bytes, not even a length word, so it counts as read.
bool skip_record_if(Cur& cur, bool present) { return !present || cur.skip_record(); }

bool read_line_tail(Cur& cur) { return cur.frac() && cur.skip(2); }

bool read_empty_tail(Cur& cur, bool polygon) {
  if (!read_frame_v3(cur) || !cur.skip(4)) return false;
  // Nonzero announces a record that comes after the 74 bytes and after a polygon's outline.
  const auto e = cur.u32();
  return e && cur.skip(74) && skip_record_if(cur, polygon) && skip_record_if(cur, *e != 0);
}

struct TextTail {
  std::uint32_t text_offset = 0;
  std::uint8_t columns = 0;
};

std::optional<TextTail> read_text_tail(Cur& cur, bool polygon, std::uint16_t content_id) {
  if (!read_frame_v3(cur) || !cur.skip(4)) return std::nullopt;
  // Announces the record at the very end of the tail, behind the story tail if there is one.
  const auto a = cur.u32();
  const auto text_offset = cur.u32();
  if (!a || !text_offset || !cur.skip(4)) return std::nullopt;
  for (int i = 0; i < 7; ++i) {
    if (!cur.frac()) return std::nullopt;
  }
  const auto columns = cur.u8();
  if (!columns || !cur.skip(1) || !cur.skip(8) || !cur.u32() || !cur.skip(8)) return std::nullopt;
  if (!skip_record_if(cur, polygon)) return std::nullopt;
  // A frame that continues a story has no story tail.
  if (content_id == 0 || *text_offset == 0) {
    // Content id 0 has this tail at any offset: id 0 at offset 120 reads it, id 9 at offset 120
    // does not.
    if (!cur.skip(4)) return std::nullopt;
    const auto c = cur.u32();
    if (!c || !cur.skip(4) || !skip_record_if(cur, *c != 0)) return std::nullopt;
    if (content_id == 0 && !cur.skip(12)) return std::nullopt;
  }
  if (!skip_record_if(cur, *a != 0)) return std::nullopt;
  return TextTail{*text_offset, *columns};
}

bool read_picture_tail(Cur& cur, bool polygon, bool v33) {
  if (!read_frame_v3(cur) || !cur.skip(4)) return false;
  // Stays 0 in 3.1, where the bytes in this place are skipped, so no record is expected for it.
  std::uint32_t p = 0;
  if (v33) {
    const auto p_word = cur.u32();
    if (!p_word || !cur.skip(2)) return false;
    p = *p_word;
  } else if (!cur.skip(4) || !cur.skip(5) || !cur.skip(1)) {
    return false;
  }
  const auto q = cur.u32();
  if (!q || !cur.skip(14)) return false;
  for (int i = 0; i < 6; ++i) {
    if (!cur.frac()) return false;
  }
  if (!cur.skip(22)) return false;
  const auto s = cur.u32();
  // The records come as outline, q, p, s, although the word for p is read before the one for q.
  return s && cur.skip(4) && skip_record_if(cur, polygon) && skip_record_if(cur, *q != 0) &&
         skip_record_if(cur, p != 0) && skip_record_if(cur, *s != 0);
}

bool read_group_tail(Cur& cur) {
  if (!cur.skip(10)) return false;
  const auto members = cur.u16();
  // The limit is tested before the count sizes the skip. Three members make a tail of 18 + 4 * 3 =
  // 30 bytes.
  if (!members || *members > kMaxGroupMembersV3 || !cur.skip(6)) return false;
  return cur.skip(4 * static_cast<std::size_t>(*members));
}

ObjectRecordV3 failed() { return ObjectRecordV3{}; }

// The text must fit after "uses" in the page walk's note, as in "object record with content class
// 7".
ObjectRecordV3 unsupported(std::string_view what, unsigned value) {
  ObjectRecordV3 r;
  r.status = ObjectRecordV3::Status::kUnsupported;
  r.description = "object record with " + std::string(what) + " " + std::to_string(value);
  return r;
}

}  // namespace

// Passes over 10 bytes and tests only that each value could be read, so a stored zero is no
// failure.
bool read_frame_v3(Cur& cur) { return cur.u32() && cur.u32() && cur.u8() && cur.u8(); }

ObjectRecordV3 read_object_v3(Cur& cur, std::uint16_t key, bool v33) {
  const auto header = read_header(cur, v33);
  if (!header) return failed();

  KindShape ks;
  if (v33) {
    const auto kind = content_kind_v33(header->content_class, header->shape_code);
    if (!kind) return unsupported("content class", header->content_class);
    // This also keeps the kShapeNames index in range. The class is tested first, so a record with
    // both values unknown reports the class.
    if (header->shape_code > kPolygonShape) return unsupported("shape code", header->shape_code);
    ks = KindShape{*kind, kShapeNames[header->shape_code], header->shape_code == kPolygonShape};
  } else {
    // Only the key's low byte applies: 0x5F with key 0x1253 gives 0x0C, a rectangular picture box.
    const auto packed = static_cast<std::uint8_t>(header->type_byte ^ (key & 0xFFu));
    const auto kind = kind_v31(packed);
    if (!kind) return unsupported("packed type", packed);
    ks = *kind;
  }

  if (header->gradient && !read_gradient(cur)) return failed();
  const auto bbox = read_bbox(cur);
  if (!bbox) return failed();
  // Zero after the XOR means no content, so a stored value equal to the key leaves story or
  // picture_block absent.
  const auto content_id = static_cast<std::uint16_t>(header->scrambled_content ^ key);

  ObjectRecordV3 r;
  ObjectGeom& o = r.object;
  o.kind = ks.kind;
  o.shape = ks.shape;
  o.bbox = *bbox;
  o.rotation = header->rotation;
  if (!header->no_colour) o.colour = header->colour;

  switch (ks.kind) {
    case ObjectKind::Line:
      if (!read_line_tail(cur)) return failed();
      break;
    case ObjectKind::EmptyBox:
      if (!read_empty_tail(cur, ks.polygon)) return failed();
      break;
    case ObjectKind::TextBox: {
      const auto tail = read_text_tail(cur, ks.polygon, content_id);
      if (!tail) return failed();
      if (content_id != 0) o.story = content_id;
      o.text_offset = tail->text_offset;
      o.columns = tail->columns;
      break;
    }
    case ObjectKind::PictureBox:
      if (!read_picture_tail(cur, ks.polygon, v33)) return failed();
      if (content_id != 0) o.picture_block = content_id;
      break;
    case ObjectKind::Group:
      if (!read_group_tail(cur)) return failed();
      break;
    case ObjectKind::TextPath:
      return failed();  // never produced by the tables above
  }
  r.status = ObjectRecordV3::Status::kObject;
  return r;
}

}  // namespace tarnvale::qxp::layout
