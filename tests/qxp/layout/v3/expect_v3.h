/*
 * Builds the values the reader should return for a modelled 3.1/3.3 document, and prints them when
 * a comparison fails. An object model goes through the kind mapping and the shape table into an
 * ObjectGeom, while a picture model goes through its padded byte stream into a PictureData; a test
 * attaches that picture to the object afterwards. The printers live in the namespace of the types
 * they print, where GoogleTest finds them by argument-dependent lookup.
 */
#ifndef TARNVALE_TESTS_QXP_LAYOUT_V3_EXPECT_V3_H_
#define TARNVALE_TESTS_QXP_LAYOUT_V3_EXPECT_V3_H_

// What the reader must make of a 3.1/3.3 test document, worked out from the
// document's model alone.

#include <cmath>
#include <ostream>
#include <string_view>
#include <vector>

#include "qxp/layout/model.h"
#include "support/doc_v3.h"
#include "support/qxp_file.h"

namespace tvtest {

// Indexed directly by ObjectModelV3::shape with no bounds check, so the order is fixed and a
// model's shape must stay within 0 to 5.
inline constexpr std::string_view kShapeNamesV3[] = {
    "line", "orthogonal line", "rectangle", "cornered rectangle", "oval", "polygon",
};

inline tarnvale::qxp::layout::ObjectKind expected_kind(KindV3 kind) {
  using tarnvale::qxp::layout::ObjectKind;
  // With no default label, a compiler that warns about unhandled enumerators can point here when
  // KindV3 grows. The return after the switch serves values outside the enumeration.
  switch (kind) {
    case KindV3::kLine:
      return ObjectKind::Line;
    case KindV3::kEmptyBox:
      return ObjectKind::EmptyBox;
    case KindV3::kTextBox:
      return ObjectKind::TextBox;
    case KindV3::kPictureBox:
      return ObjectKind::PictureBox;
    case KindV3::kGroup:
      return ObjectKind::Group;
  }
  return ObjectKind::EmptyBox;
}

// The object as decoded, before its picture is looked up.
inline tarnvale::qxp::layout::ObjectGeom expected_object(const ObjectModelV3& m,
                                                         std::uint16_t content_id) {
  tarnvale::qxp::layout::ObjectGeom o;
  o.kind = expected_kind(m.kind);
  o.shape = kShapeNamesV3[m.shape];
  o.bbox = tarnvale::qxp::layout::Rect{m.bbox[0], m.bbox[1], m.bbox[2], m.bbox[3]};
  o.rotation = m.rotation;
  // The shade below is set either way, because an object without a colour still keeps its shade.
  if (!m.no_colour) o.colour = m.colour;
  o.shade = m.shade;
  if (m.kind == KindV3::kTextBox) {
    // Id 0 means no story, yet the offset and the column count are still expected on such a box.
    if (content_id != 0) o.story = content_id;
    o.text_offset = m.text_offset;
    o.columns = m.columns;
  }
  if (m.kind == KindV3::kPictureBox && content_id != 0) o.picture_block = content_id;
  return o;
}

// The file a picture chain of `model` (single blocks) turns into. The chain
// carries the zeros that fill its last block, and a picture whose length the
// format does not state keeps them.
inline std::optional<tarnvale::qxp::layout::PictureData> expected_picture(
    const PictureModel& model) {
  ByteVec s = picture_stream(model);
  const std::size_t payload = kBlockSize - 4;
  // Rounds up to whole block payloads: a stream of exactly one payload stays as it is, one byte
  // more grows to two payloads, and an empty stream stays empty.
  s.resize((s.size() + payload - 1) / payload * payload, 0);
  tarnvale::qxp::layout::PictureData d;
  auto from = [&](std::size_t begin, std::size_t end) {
    d.bytes = ByteVec(s.begin() + static_cast<std::ptrdiff_t>(begin),
                      s.begin() + static_cast<std::ptrdiff_t>(end));
  };
  switch (model.kind) {
    case PictureKind::kPictV1:
    case PictureKind::kPictV2: {
      // A PICT file starts with a 512-byte header that is not part of the picture, so zeros stand
      // in for it and the first four stream bytes are dropped.
      ByteVec bytes(512, 0);
      bytes.insert(bytes.end(), s.begin() + 4, s.end());
      d.bytes = bytes;
      d.ext = "pict";
      break;
    }
    case PictureKind::kWmf:
      from(46, s.size());
      d.ext = "wmf";
      break;
    case PictureKind::kBmp:
      // A stated size below 14 cannot even cover the BMP file header, so everything up to the
      // padded end is taken. A size of 100 ends the file at stream offset 146, or at the end of a
      // shorter stream.
      from(46, model.bmp_file_size < 14
                   ? s.size()
                   : std::min<std::size_t>(46 + model.bmp_file_size, s.size()));
      d.ext = "bmp";
      break;
    // Neither bytes nor an extension are expected here.
    case PictureKind::kOther:
      break;
  }
  return d;
}

// Scales a 16-bit channel to 8 bits. 0x8000 gives exactly 127.5, which lround takes up to 128, and
// 0xFFFF gives 254.996, which becomes 255.
inline std::uint8_t expected_channel(std::uint16_t v) {
  return static_cast<std::uint8_t>(std::lround(v / 65536.0 * 255.0));
}

}  // namespace tvtest

namespace tarnvale::qxp::layout {

// Readable failure messages; internal linkage keeps them private to each test.
[[maybe_unused]] static void PrintTo(const PictureData& d, std::ostream* os) {
  *os << "{ext " << (d.ext ? *d.ext : "none") << ", bytes ";
  if (d.bytes) {
    *os << d.bytes->size();
  } else {
    *os << "none";
  }
  *os << "}";
}

[[maybe_unused]] static void PrintTo(const ObjectGeom& o, std::ostream* os) {
  *os << "{" << object_kind_label(o.kind) << " \"" << o.shape << "\" rotation " << o.rotation;
  if (o.bbox) {
    *os << " bbox [" << (*o.bbox)[0] << ", " << (*o.bbox)[1] << ", " << (*o.bbox)[2] << ", "
        << (*o.bbox)[3] << "]";
  }
  if (o.colour) *os << " colour " << *o.colour;
  *os << " shade " << o.shade;
  if (o.story) *os << " story " << *o.story;
  *os << " text_offset " << o.text_offset;
  // The int conversion prints a number even if the count is held in a character-sized type.
  if (o.columns) *os << " columns " << int{*o.columns};
  if (o.picture_block) *os << " picture_block " << *o.picture_block;
  if (o.picture) {
    *os << " picture ";
    // Calls the PictureData overload, which therefore has to be declared above this function.
    PrintTo(*o.picture, os);
  }
  if (o.bezier) *os << " bezier of " << o.bezier->size();
  *os << "}";
}

[[maybe_unused]] static void PrintTo(const StorySegment& s, std::ostream* os) {
  *os << "{\"" << s.text << "\"";
  if (s.char_format) {
    *os << " size " << s.char_format->size << " font " << s.char_format->font_id << " colour "
        << s.char_format->colour_id << (s.char_format->bold ? " bold" : "")
        << (s.char_format->italic ? " italic" : "");
  }
  // Shows just that a paragraph format is present, not what it holds.
  if (s.para_format) *os << " with a paragraph format";
  *os << "}";
}

[[maybe_unused]] static void PrintTo(const RecoveredStory& s, std::ostream* os) {
  *os << "{story " << s.story_id << ":";
  for (const StorySegment& seg : s.segments) {
    *os << " ";
    PrintTo(seg, os);
  }
  *os << "}";
}

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_TESTS_QXP_LAYOUT_V3_EXPECT_V3_H_
