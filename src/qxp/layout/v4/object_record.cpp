#include "qxp/layout/v4/object_record.h"

#include "qxp/layout/object_geometry.h"
#include "qxp/layout/v4/box_settings.h"

namespace tarnvale::qxp::layout {
namespace {

// Content types as the de-scrambled byte 42 gives them.
constexpr std::uint8_t kContentNone = 0;
constexpr std::uint8_t kContentGroup = 2;
constexpr std::uint8_t kContentText = 3;
constexpr std::uint8_t kContentPicture = 4;

// Fields of the common part, as offsets from the record's first byte.
constexpr std::size_t kFlagsOffset = 0;
constexpr std::size_t kColourIdOffset = 2;
constexpr std::size_t kContentWordOffset = 12;  // then the 16.16 rotation
constexpr std::size_t kGradientWordOffset = 32;
constexpr std::size_t kScrambledTypeOffset = 42;  // then the scrambled shape

// Every body but a group's starts with this many ignored bytes.
constexpr std::size_t kBodyLead = 64;

enum class Outline { kStraightLine, kBezierLine, kBox, kBezierBox };

Outline outline_of(std::uint8_t shape) {
  if (shape <= 2) return Outline::kStraightLine;
  if (shape == 4) return Outline::kBezierLine;
  if (shape == 11) return Outline::kBezierBox;
  return Outline::kBox;
}

// The fields of the common part that the bodies and the result need.
struct Common {
  std::uint8_t content_type = 0;
  std::uint8_t shape = 0;
  std::uint16_t content_id = 0;
  bool has_gradient = false;
};

// Reading helpers: each returns false on a shortfall, and the record is then
// given up as a whole.
bool rect(Cur& cur, ObjectGeom& o) {
  const auto r = read_bbox(cur);
  if (!r) return false;
  o.bbox = *r;
  return true;
}

bool radius(Cur& cur) { return cur.frac().has_value(); }

bool gradient(Cur& cur, const Common& c) { return !c.has_gradient || read_gradient(cur); }

bool outline(Cur& cur, ObjectGeom& o) {
  const BezierRecord rec = read_bezier_bbox(cur);
  if (!rec.ok) return false;
  if (rec.outline) {
    o.bbox = rec.outline->bbox;
    o.bezier = rec.outline->points;
    // Only an outline with points can be drawn as closed or open.
    o.bezier_closed = o.bezier.has_value() && rec.outline->closed;
  }
  return true;
}

bool offset(Cur& cur, ObjectGeom& o) {
  const auto v = cur.u32();
  if (!v) return false;
  o.text_offset = *v;
  return true;
}

bool settings(Cur& cur, ObjectGeom& o) {
  const auto columns = read_text_settings(cur);
  if (!columns) return false;
  o.columns = *columns;
  return true;
}

bool u32s(Cur& cur, int n) {
  for (int i = 0; i < n; ++i) {
    if (!cur.u32()) return false;
  }
  return true;
}

bool tail(Cur& cur, const Common& c, const ObjectGeom& o) {
  return skip_text_object_end(cur, c.content_id, o.text_offset);
}

bool read_line(Cur& cur, Outline shape, ObjectGeom& o) {
  if (shape == Outline::kBezierLine) return cur.skip(44) && outline(cur, o);
  return cur.skip(4) && rect(cur, o) && cur.skip(24);
}

bool read_empty_box(Cur& cur, Outline shape, const Common& c, ObjectGeom& o) {
  if (shape == Outline::kBezierBox) return cur.skip(44) && gradient(cur, c) && outline(cur, o);
  return cur.skip(4) && rect(cur, o) && radius(cur) && cur.skip(20) && gradient(cur, c);
}

bool read_text_path(Cur& cur, Outline shape, const Common& c, ObjectGeom& o) {
  if (shape == Outline::kBezierLine) {
    return cur.skip(44) && offset(cur, o) && cur.skip(44) && u32s(cur, 2) && cur.skip(12) &&
           outline(cur, o) && tail(cur, c, o);
  }
  return cur.skip(4) && rect(cur, o) && cur.skip(24) && offset(cur, o) && cur.skip(44) &&
         u32s(cur, 2) && cur.skip(12) && tail(cur, c, o);
}

bool read_text_box(Cur& cur, Outline shape, const Common& c, ObjectGeom& o) {
  if (shape == Outline::kBezierBox) {
    return cur.skip(44) && gradient(cur, c) && offset(cur, o) && cur.skip(2) && settings(cur, o) &&
           u32s(cur, 2) && cur.skip(12) && outline(cur, o) && tail(cur, c, o);
  }
  if (!(cur.skip(4) && rect(cur, o) && radius(cur) && cur.skip(20) && gradient(cur, c) &&
        offset(cur, o) && cur.skip(2) && settings(cur, o) && u32s(cur, 1))) {
    return false;
  }
  // A non-zero word here means the box has no text tail at all.
  const auto no_tail = cur.u32();
  if (!no_tail || !cur.skip(12)) return false;
  return *no_tail != 0 || tail(cur, c, o);
}

bool read_picture_box(Cur& cur, Outline shape, const Common& c, ObjectGeom& o) {
  std::optional<std::uint32_t> data_word;
  if (shape == Outline::kBezierBox) {
    if (!(cur.skip(40) && cur.skip_record() && gradient(cur, c))) return false;
    data_word = read_picture_settings(cur);
    if (!data_word || !cur.skip(76) || !outline(cur, o)) return false;
  } else {
    if (!(cur.skip(4) && rect(cur, o) && radius(cur) && cur.skip(16) && cur.skip_record() &&
          gradient(cur, c))) {
      return false;
    }
    data_word = read_picture_settings(cur);
    if (!data_word || !cur.skip(52)) return false;
    const auto clip = cur.u32();
    if (!clip || !cur.skip(20)) return false;
    if (*clip != 0) {
      // The clipping outline is not part of the model; only whether it can
      // be stepped over matters.
      ObjectGeom dropped;
      if (!outline(cur, dropped)) return false;
    }
  }
  return c.content_id == 0 || *data_word == 0 || cur.skip_record();
}

bool read_group(Cur& cur, ObjectGeom& o) {
  if (!(cur.skip(68) && rect(cur, o) && cur.skip(24))) return false;
  const auto members = cur.u16();
  if (!members || *members > kMaxGroupMembersV4) return false;
  return cur.skip(10) && cur.skip(4 * static_cast<std::size_t>(*members));
}

bool read_body(Cur& cur, const Common& c, ObjectGeom& o) {
  const Outline shape = outline_of(c.shape);
  if (o.kind == ObjectKind::Group) return read_group(cur, o);
  if (!cur.skip(kBodyLead)) return false;
  switch (o.kind) {
    case ObjectKind::Line:
      return read_line(cur, shape, o);
    case ObjectKind::EmptyBox:
      return read_empty_box(cur, shape, c, o);
    case ObjectKind::TextPath:
      return read_text_path(cur, shape, c, o);
    case ObjectKind::TextBox:
      return read_text_box(cur, shape, c, o);
    case ObjectKind::PictureBox:
      return read_picture_box(cur, shape, c, o);
    case ObjectKind::Group:
      break;
  }
  return false;
}

ObjectKind kind_of(std::uint8_t content_type, Outline shape) {
  const bool line = shape == Outline::kStraightLine || shape == Outline::kBezierLine;
  switch (content_type) {
    case kContentGroup:
      return ObjectKind::Group;
    case kContentText:
      return line ? ObjectKind::TextPath : ObjectKind::TextBox;
    case kContentPicture:
      return ObjectKind::PictureBox;
    case kContentNone:
    default:
      return line ? ObjectKind::Line : ObjectKind::EmptyBox;
  }
}

}  // namespace

std::optional<std::string_view> shape_name_v4(std::uint8_t shape) {
  switch (shape) {
    case 1:
      return "line";
    case 2:
      return "orthogonal line";
    case 4:
      return "bezier line";
    case 5:
      return "rectangle";
    case 6:
      return "rounded rectangle";
    case 7:
      return "concave rectangle";
    case 8:
      return "beveled rectangle";
    case 9:
      return "oval";
    case 11:
      return "bezier box";
    default:
      return std::nullopt;
  }
}

ObjectStep read_object_v4(Cur& cur, deob::Deob4& d) {
  auto head = cur.sub(kObjectCommonSizeV4);
  if (!head) return ObjectDamaged{};
  head->seek(kFlagsOffset);
  const std::uint8_t flags = *head->u8();
  head->seek(kColourIdOffset);
  const std::uint16_t colour_id = *head->u16();
  head->seek(kContentWordOffset);
  const std::uint32_t content_word = *head->u32();
  const std::int32_t rotation = *head->i32();
  head->seek(kGradientWordOffset);
  const std::uint32_t gradient_word = *head->u32();
  head->seek(kScrambledTypeOffset);
  const std::uint8_t scrambled_type = *head->u8();
  const std::uint8_t scrambled_shape = *head->u8();

  Common c;
  // The three scrambled fields, in the order the stream demands.
  c.content_type = static_cast<std::uint8_t>(scrambled_type ^ (d.value & 0xFFu));
  d.next_shift(c.content_type);
  c.shape = static_cast<std::uint8_t>(scrambled_shape ^ (d.value & 0xFFu));
  c.content_id = static_cast<std::uint16_t>((content_word & 0xFFFFu) ^ d.value);
  c.has_gradient = gradient_word != 0;

  const auto shape_name = shape_name_v4(c.shape);
  if (!shape_name) {
    return ObjectNotDecoded{"object record with shape type " + std::to_string(c.shape) +
                            " (content type " + std::to_string(c.content_type) + ")"};
  }
  if (c.content_type == 1 || c.content_type > kContentPicture) {
    return ObjectNotDecoded{"object record with content type " + std::to_string(c.content_type)};
  }
  const Outline shape = outline_of(c.shape);
  if (c.content_type == kContentPicture &&
      (shape == Outline::kStraightLine || shape == Outline::kBezierLine)) {
    return ObjectNotDecoded{"picture object with shape " + std::string(*shape_name)};
  }

  ObjectGeom o;
  o.kind = kind_of(c.content_type, shape);
  o.shape = *shape_name;
  o.rotation = static_cast<double>(rotation) / 65536.0;
  // The no-colour bit sits at the byte's first bit in the file's order.
  const std::uint8_t no_colour_bit = cur.big_endian() ? 0x80 : 0x01;
  if ((flags & no_colour_bit) == 0) o.colour = colour_id;
  if (!read_body(cur, c, o)) return ObjectDamaged{};

  const bool text = o.kind == ObjectKind::TextBox || o.kind == ObjectKind::TextPath;
  if (text && c.content_id != 0) o.story = c.content_id;
  if (o.kind == ObjectKind::PictureBox && c.content_id != 0) o.picture_block = c.content_id;

  d.next(c.content_id);
  return o;
}

}  // namespace tarnvale::qxp::layout
