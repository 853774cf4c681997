#include "qxp/layout/v3/object_record.h"

#include <optional>
#include <string_view>

#include "qxp/layout/object_geometry.h"

namespace tarnvale::qxp::layout {
namespace {

struct KindShape {
  ObjectKind kind = ObjectKind::EmptyBox;
  std::string_view shape;
  bool polygon = false;  // a polygon box carries its outline as one more record
};

struct CommonHeader {
  std::uint8_t type_byte = 0;  // 3.1: the packed type, scrambled
  std::uint8_t colour = 0;
  double shade = 1;
  std::uint16_t scrambled_content = 0;
  bool no_colour = false;
  double rotation = 0;
  bool gradient = false;
  std::uint8_t content_class = 0;  // 3.3 only
  std::uint8_t shape_code = 0;     // 3.3 only
};

constexpr std::string_view kShapeNames[] = {
    "line", "orthogonal line", "rectangle", "cornered rectangle", "oval", "polygon",
};
constexpr std::uint8_t kPolygonShape = 5;

// Fields of the common header, as offsets from the record's first byte.
constexpr std::size_t kTypeByteOffset = 0;     // then the colour id and its 16.16 shade
constexpr std::size_t kContentWordOffset = 6;  // then the flag byte
constexpr std::size_t kRotationOffset = 12;
constexpr std::size_t kGradientWordOffset = 24;
constexpr std::size_t kClassOffsetV33 = 34;  // then the shape code and a 16.16 value not used

std::optional<CommonHeader> read_header(Cur& cur, bool v33) {
  auto head = cur.sub(v33 ? kObjectHeaderSizeV33 : kObjectHeaderSizeV31);
  if (!head) return std::nullopt;
  head->seek(kTypeByteOffset);
  const auto type_byte = head->u8();
  const auto colour = head->u8();
  const auto shade = head->frac();
  head->seek(kContentWordOffset);
  const auto content = head->u32();
  const auto flags = head->u8();
  head->seek(kRotationOffset);
  const auto rotation = head->frac();
  head->seek(kGradientWordOffset);
  const auto gradient = head->u32();
  CommonHeader h;
  if (v33) {
    head->seek(kClassOffsetV33);
    h.content_class = head->u8().value_or(0);
    h.shape_code = head->u8().value_or(0);
  }
  if (head->failed()) return std::nullopt;
  h.type_byte = *type_byte;
  h.colour = *colour;
  h.shade = *shade;
  h.scrambled_content = static_cast<std::uint16_t>(*content & 0xFFFFu);
  // The no-colour bit sits at the byte's first bit in the file's order.
  h.no_colour = (*flags & (cur.big_endian() ? 0x80u : 0x01u)) != 0;
  h.rotation = *rotation;
  h.gradient = *gradient != 0;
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
      return shape_code <= 1 ? ObjectKind::Line : ObjectKind::EmptyBox;
    case 3:
      return ObjectKind::TextBox;
    case 5:
      return ObjectKind::PictureBox;
    default:
      return std::nullopt;
  }
}

bool skip_record_if(Cur& cur, bool present) { return !present || cur.skip_record(); }

// A 16.16 value not used, then 2 bytes.
constexpr std::size_t kLineTailSize = 6;

bool read_line_tail(Cur& cur) { return cur.skip(kLineTailSize); }

// Each box tail below starts with the frame block (4, 4, 1 and 1 bytes, none
// of them kept) and 4 unused bytes.
constexpr std::size_t kFrameSize = 10;
constexpr std::size_t kTailLead = kFrameSize + 4;

// Empty box: a word that announces the box's last record, then 74 unused bytes.
constexpr std::size_t kEmptyTailSize = kTailLead + 4 + 74;

bool read_empty_tail(Cur& cur, bool polygon) {
  auto tail = cur.sub(kEmptyTailSize);
  if (!tail) return false;
  tail->seek(kTailLead);
  const std::uint32_t end_record = *tail->u32();
  skip_record_if(cur, polygon);
  skip_record_if(cur, end_record != 0);
  return !cur.failed();
}

// Text box: a word that announces the box's last record, the text offset,
// 4 unused bytes, seven 16.16 values not used, the column count, then 21
// bytes not used (one u32 among them).
constexpr std::size_t kTextSettingsSize =
    kTailLead + 4 + 4 + 4 + std::size_t{7} * 4 + 1 + 1 + 8 + 4 + 8;
constexpr std::size_t kColumnsOffset = kTailLead + 4 + 4 + 4 + std::size_t{7} * 4;
// The story tail of a frame that starts a story or has none: 4 unused
// bytes, a word that announces a record, 4 unused bytes.
constexpr std::size_t kStoryTailSize = 12;
constexpr std::size_t kStoryRecordWordOffset = 4;
constexpr std::size_t kStorylessExtraSize = 12;

struct TextTail {
  std::uint32_t text_offset = 0;
  std::uint8_t columns = 0;
};

std::optional<TextTail> read_text_tail(Cur& cur, bool polygon, std::uint16_t content_id) {
  auto settings = cur.sub(kTextSettingsSize);
  if (!settings) return std::nullopt;
  settings->seek(kTailLead);
  const std::uint32_t end_record = *settings->u32();
  const std::uint32_t text_offset = *settings->u32();
  settings->seek(kColumnsOffset);
  const std::uint8_t columns = *settings->u8();

  skip_record_if(cur, polygon);
  // A frame that continues a story has no story tail.
  if (content_id == 0 || text_offset == 0) {
    if (auto story_tail = cur.sub(kStoryTailSize)) {
      story_tail->seek(kStoryRecordWordOffset);
      skip_record_if(cur, *story_tail->u32() != 0);
    }
    if (content_id == 0) cur.skip(kStorylessExtraSize);
  }
  skip_record_if(cur, end_record != 0);
  if (cur.failed()) return std::nullopt;
  return TextTail{text_offset, columns};
}

// Picture box: the words that announce its records, around the picture
// settings (14 unused bytes, six 16.16 values not used, 22 unused bytes).
constexpr std::size_t kPictureHeadSizeV33 =
    kTailLead + 4 + 2 + 4;  // data word, 2 bytes, front word
constexpr std::size_t kPictureHeadSizeV31 = kTailLead + 4 + 5 + 1 + 4;  // front word last
constexpr std::size_t kPictureSettingsSize = 14 + 6 * 4 + 22 + 4 + 4;   // back word, 4 bytes
constexpr std::size_t kBackRecordWordOffset = 14 + 6 * 4 + 22;

bool read_picture_tail(Cur& cur, bool polygon, bool v33) {
  auto head = cur.sub(v33 ? kPictureHeadSizeV33 : kPictureHeadSizeV31);
  auto settings = cur.sub(kPictureSettingsSize);
  if (!head || !settings) return false;
  head->seek(kTailLead);
  const std::uint32_t data_record = v33 ? *head->u32() : 0;  // 3.3 only
  head->seek(head->len() - 4);
  const std::uint32_t front_record = *head->u32();
  settings->seek(kBackRecordWordOffset);
  const std::uint32_t back_record = *settings->u32();
  skip_record_if(cur, polygon);
  skip_record_if(cur, front_record != 0);
  skip_record_if(cur, data_record != 0);
  skip_record_if(cur, back_record != 0);
  return !cur.failed();
}

// Group: 10 unused bytes, the member count, 6 unused bytes, the members.
constexpr std::size_t kGroupHeadSize = 10 + 2 + 6;
constexpr std::size_t kMemberCountOffset = 10;
constexpr std::size_t kMemberSize = 4;

bool read_group_tail(Cur& cur) {
  auto head = cur.sub(kGroupHeadSize);
  if (!head) return false;
  head->seek(kMemberCountOffset);
  const std::uint16_t members = *head->u16();
  if (members > kMaxGroupMembersV3) return false;
  return cur.skip(kMemberSize * members);
}

ObjectRecordV3 failed() { return ObjectRecordV3{}; }

ObjectRecordV3 unsupported(std::string_view what, unsigned value) {
  ObjectRecordV3 r;
  r.status = ObjectRecordV3::Status::kUnsupported;
  r.description = "object record with " + std::string(what) + " " + std::to_string(value);
  return r;
}

}  // namespace

ObjectRecordV3 read_object_v3(Cur& cur, std::uint16_t key, bool v33) {
  const auto header = read_header(cur, v33);
  if (!header) return failed();

  KindShape ks;
  if (v33) {
    const auto kind = content_kind_v33(header->content_class, header->shape_code);
    if (!kind) return unsupported("content class", header->content_class);
    if (header->shape_code > kPolygonShape) return unsupported("shape code", header->shape_code);
    ks = KindShape{*kind, kShapeNames[header->shape_code], header->shape_code == kPolygonShape};
  } else {
    const auto packed = static_cast<std::uint8_t>(header->type_byte ^ (key & 0xFFu));
    const auto kind = kind_v31(packed);
    if (!kind) return unsupported("packed type", packed);
    ks = *kind;
  }

  if (header->gradient && !read_gradient(cur)) return failed();
  const auto bbox = read_bbox(cur);
  if (!bbox) return failed();
  const auto content_id = static_cast<std::uint16_t>(header->scrambled_content ^ key);

  ObjectRecordV3 r;
  ObjectGeom& o = r.object;
  o.kind = ks.kind;
  o.shape = ks.shape;
  o.bbox = *bbox;
  o.rotation = header->rotation;
  if (!header->no_colour) o.colour = header->colour;
  o.shade = header->shade;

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
