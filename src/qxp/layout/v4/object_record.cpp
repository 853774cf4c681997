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
constexpr std::size_t kColourIdOffset = 2;      // then the colour's 16.16 shade
constexpr std::size_t kContentWordOffset = 12;  // then the 16.16 rotation
constexpr std::size_t kGradientWordOffset = 32;
constexpr std::size_t kScrambledTypeOffset = 42;  // then the scrambled shape

// Every body but a group's starts with this many ignored bytes.
constexpr std::size_t kBodyLead = 64;

// Spans of the bodies that no field of the model needs, named by where they
// sit. A box or straight line has a rectangle block (a span, the rectangle,
// for a box the corner radius, another span); a bezier object has an unread
// span in its place.
constexpr std::size_t kUnreadBeforeRect = 4;
constexpr std::size_t kUnreadAfterLineRect = 24;
constexpr std::size_t kUnreadAfterRadius = 20;
constexpr std::size_t kUnreadAfterPictureRadius = 16;  // then a record
constexpr std::size_t kUnreadBezierLead = 44;
constexpr std::size_t kUnreadBezierPictureLead = 40;  // then a record

// Text objects: spans around the text offset and the text settings, then
// two u32 values not used (in a rectangular text box the second says
// whether a tail follows) and one more span.
constexpr std::size_t kUnreadAfterTextOffset = 44;  // text paths only
constexpr std::size_t kUnreadBeforeTextSettings = 2;
constexpr int kUnreadTextWords = 2;
constexpr std::size_t kUnreadAfterTextWords = 12;

// Picture boxes: the spans after the picture settings. A rectangular box has
// the word that announces a clipping outline inside its span.
constexpr std::size_t kUnreadBeforeClipWord = 52;
constexpr std::size_t kUnreadAfterClipWord = 20;
constexpr std::size_t kUnreadBeforeBezierOutline = 76;

// Groups: the rectangle, the member count and the member list, with unread
// spans between them.
constexpr std::size_t kUnreadGroupLead = 68;
constexpr std::size_t kUnreadAfterGroupRect = 24;
constexpr std::size_t kUnreadAfterMemberCount = 10;
constexpr std::size_t kGroupMemberSize = 4;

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

bool unread_words(Cur& cur, int n) {
  for (int i = 0; i < n; ++i) {
    if (!cur.u32()) return false;
  }
  return true;
}

bool tail(Cur& cur, const Common& c, const ObjectGeom& o) {
  return skip_text_object_end(cur, c.content_id, o.text_offset);
}

bool read_line(Cur& cur, Outline shape, ObjectGeom& o) {
  if (shape == Outline::kBezierLine) return cur.skip(kUnreadBezierLead) && outline(cur, o);
  return cur.skip(kUnreadBeforeRect) && rect(cur, o) && cur.skip(kUnreadAfterLineRect);
}

bool read_empty_box(Cur& cur, Outline shape, const Common& c, ObjectGeom& o) {
  if (shape == Outline::kBezierBox) {
    return cur.skip(kUnreadBezierLead) && gradient(cur, c) && outline(cur, o);
  }
  return cur.skip(kUnreadBeforeRect) && rect(cur, o) && radius(cur) &&
         cur.skip(kUnreadAfterRadius) && gradient(cur, c);
}

bool read_text_path(Cur& cur, Outline shape, const Common& c, ObjectGeom& o) {
  if (shape == Outline::kBezierLine) {
    return cur.skip(kUnreadBezierLead) && offset(cur, o) && cur.skip(kUnreadAfterTextOffset) &&
           unread_words(cur, kUnreadTextWords) && cur.skip(kUnreadAfterTextWords) &&
           outline(cur, o) && tail(cur, c, o);
  }
  return cur.skip(kUnreadBeforeRect) && rect(cur, o) && cur.skip(kUnreadAfterLineRect) &&
         offset(cur, o) && cur.skip(kUnreadAfterTextOffset) &&
         unread_words(cur, kUnreadTextWords) && cur.skip(kUnreadAfterTextWords) && tail(cur, c, o);
}

bool read_text_box(Cur& cur, Outline shape, const Common& c, ObjectGeom& o) {
  if (shape == Outline::kBezierBox) {
    return cur.skip(kUnreadBezierLead) && gradient(cur, c) && offset(cur, o) &&
           cur.skip(kUnreadBeforeTextSettings) && settings(cur, o) &&
           unread_words(cur, kUnreadTextWords) && cur.skip(kUnreadAfterTextWords) &&
           outline(cur, o) && tail(cur, c, o);
  }
  if (!(cur.skip(kUnreadBeforeRect) && rect(cur, o) && radius(cur) &&
        cur.skip(kUnreadAfterRadius) && gradient(cur, c) && offset(cur, o) &&
        cur.skip(kUnreadBeforeTextSettings) && settings(cur, o) &&
        unread_words(cur, kUnreadTextWords - 1))) {
    return false;
  }
  // A non-zero word here means the box has no text tail at all.
  const auto no_tail = cur.u32();
  if (!no_tail || !cur.skip(kUnreadAfterTextWords)) return false;
  return *no_tail != 0 || tail(cur, c, o);
}

bool read_picture_box(Cur& cur, Outline shape, const Common& c, ObjectGeom& o) {
  std::optional<std::uint32_t> data_word;
  if (shape == Outline::kBezierBox) {
    if (!(cur.skip(kUnreadBezierPictureLead) && cur.skip_record() && gradient(cur, c))) {
      return false;
    }
    data_word = read_picture_settings(cur);
    if (!data_word || !cur.skip(kUnreadBeforeBezierOutline) || !outline(cur, o)) return false;
  } else {
    if (!(cur.skip(kUnreadBeforeRect) && rect(cur, o) && radius(cur) &&
          cur.skip(kUnreadAfterPictureRadius) && cur.skip_record() && gradient(cur, c))) {
      return false;
    }
    data_word = read_picture_settings(cur);
    if (!data_word || !cur.skip(kUnreadBeforeClipWord)) return false;
    const auto clip = cur.u32();
    if (!clip || !cur.skip(kUnreadAfterClipWord)) return false;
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
  if (!(cur.skip(kUnreadGroupLead) && rect(cur, o) && cur.skip(kUnreadAfterGroupRect))) {
    return false;
  }
  const auto members = cur.u16();
  if (!members || *members > kMaxGroupMembersV4) return false;
  return cur.skip(kUnreadAfterMemberCount) &&
         cur.skip(kGroupMemberSize * static_cast<std::size_t>(*members));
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
  const double shade = *head->frac();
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
  o.shade = shade;
  if (!read_body(cur, c, o)) return ObjectDamaged{};

  const bool text = o.kind == ObjectKind::TextBox || o.kind == ObjectKind::TextPath;
  if (text && c.content_id != 0) o.story = c.content_id;
  if (o.kind == ObjectKind::PictureBox && c.content_id != 0) o.picture_block = c.content_id;

  d.next(c.content_id);
  return o;
}

}  // namespace tarnvale::qxp::layout
