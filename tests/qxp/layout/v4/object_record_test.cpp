// 4.x object records: de-scrambling, every kind and body layout, the records
// that are not decoded and the ones that are damaged.

#include "qxp/layout/v4/object_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxp/layout/v4/doc_v4_expected.h"
#include "qxp/layout/v4/object_record.h"
#include "support/bytes.h"
#include "support/object_records_v4.h"

namespace tarnvale::qxp::layout {
namespace {

using tvtest::ByteVec;
using tvtest::ObjectModelV4;
using tvtest::ScrambleV4;

// The writer and the reader have to start from this same value and step. A record scrambled under
// one pair reads as other types and shapes under a different one.
constexpr std::uint16_t kSeed = 0x6A3C;
constexpr std::uint16_t kStep = 0x1357;

// Makes a single path whose points hold six different values each, so a swapped coordinate shows
// up when the result is compared. Point 1 has x = 10 and becomes 10, 11, 12, 13, 14.5, -10, which
// also brings in a fraction and a negative number.
tvtest::BezierModel outline(const tvtest::Rect4& bbox, std::size_t points) {
  tvtest::BezierModel b;
  b.bbox = bbox;
  std::vector<tvtest::PointModel> path;
  for (std::size_t i = 0; i < points; ++i) {
    const double x = 10.0 * static_cast<double>(i);
    path.push_back({x, x + 1, x + 2, x + 3, x + 4.5, -x});
  }
  b.paths = {path};
  return b;
}

// The base object that the cases vary. Its fields hold distinct values, so one read from the wrong
// place does not match by chance; the outline's box (5, 6, 7, 8) differs from the object's own box
// for the same reason.
ObjectModelV4 model(std::uint8_t content_type, std::uint8_t shape) {
  ObjectModelV4 o;
  o.content_type = content_type;
  o.shape = shape;
  o.bbox = {10, 20.5, 110, 220.25};
  o.outline = outline({5, 6, 7, 8}, 3);
  o.rotation = -12.5;
  o.colour = 6;
  o.shade = 0.75;
  return o;
}

// The name goes into the failure trace. The tests run over all rows in one loop, so without it a
// failure would not say which layout broke.
struct RowCase {
  std::string name;
  ObjectModelV4 m;
};

// One object per row of the body layouts, with the variations each row has.
std::vector<RowCase> rows() {
  std::vector<RowCase> out;
  auto add = [&](std::string name, ObjectModelV4 m) { out.push_back({std::move(name), m}); };
  using namespace tvtest;  // NOLINT: the shape and content names

  add("line", model(kNone, kLine));
  // Each variation is a lambda called on the spot. It changes its own model, so no setting carries
  // over into the next row.
  add("orthogonal line, no colour", [] {
    auto m = model(kNone, kOrthogonalLine);
    m.no_colour = true;
    return m;
  }());
  add("bezier line", model(kNone, kBezierLine));
  add("bezier line with an empty outline", [] {
    auto m = model(kNone, kBezierLine);
    m.outline.empty = true;
    return m;
  }());
  add("bezier line with a one-point outline", [] {
    auto m = model(kNone, kBezierLine);
    m.outline = outline({1, 2, 3, 4}, 1);
    return m;
  }());
  // The shape's number becomes part of the name, since these five rows come from one call; a
  // rectangle, shape 5, is reported as "empty box 5".
  for (std::uint8_t shape :
       {kRectangle, kRoundedRectangle, kConcaveRectangle, kBeveledRectangle, kOval}) {
    add("empty box " + std::to_string(shape), model(kNone, shape));
  }
  add("empty box with gradient", [] {
    auto m = model(kNone, kOval);
    m.gradient = true;
    return m;
  }());
  add("empty bezier box with gradient", [] {
    auto m = model(kNone, kBezierBox);
    m.gradient = true;
    return m;
  }());
  add("empty bezier box, two paths", [] {
    auto m = model(kNone, kBezierBox);
    // This path joins the three-point path that model() already made, so the reader has to find
    // where the first path stops and a two-point one begins.
    m.outline.paths.push_back({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    return m;
  }());
  add("text path line, first frame", [] {
    auto m = model(kText, kLine);
    m.content_id = 40;
    m.tail_record = ByteVec(5, 1);
    return m;
  }());
  add("text path orthogonal, no story", model(kText, kOrthogonalLine));
  add("text path bezier, continuing", [] {
    auto m = model(kText, kBezierLine);
    m.content_id = 41;
    // An offset other than 0 makes this a frame that continues a story. The next row keeps the
    // shape and content id but leaves the offset alone, so the pair covers both cases.
    m.text_offset = 77;
    return m;
  }());
  add("text path bezier, first frame", [] {
    auto m = model(kText, kBezierLine);
    m.content_id = 41;
    return m;
  }());
  for (std::uint8_t shape :
       {kRectangle, kRoundedRectangle, kConcaveRectangle, kBeveledRectangle, kOval}) {
    // Capturing the loop variable by reference is fine because the lambda runs before the loop
    // moves on. A stored lambda would need a copy of it.
    add("text box " + std::to_string(shape), [&] {
      auto m = model(kText, shape);
      m.content_id = 300;
      m.columns = 4;
      return m;
    }());
  }
  add("text box with gradient and tail record", [] {
    auto m = model(kText, kRectangle);
    m.content_id = 300;
    m.gradient = true;
    m.tail_record = ByteVec(9, 2);
    return m;
  }());
  add("text box without its tail", [] {
    auto m = model(kText, kRectangle);
    m.content_id = 300;
    m.no_tail_word = 7;
    return m;
  }());
  add("text box continuing a story", [] {
    auto m = model(kText, kOval);
    m.content_id = 300;
    m.text_offset = 1000;
    return m;
  }());
  add("text box without a story", model(kText, kRectangle));
  add("text bezier box", [] {
    auto m = model(kText, kBezierBox);
    m.content_id = 12;
    m.gradient = true;
    m.columns = 2;
    return m;
  }());
  add("text bezier box without a story", model(kText, kBezierBox));
  add("picture box with data", [] {
    auto m = model(kPicture, kRectangle);
    m.content_id = 90;
    m.picture_word = 3;
    return m;
  }());
  add("picture box with clipping outline and gradient", [] {
    auto m = model(kPicture, kOval);
    m.content_id = 90;
    m.picture_word = 3;
    m.gradient = true;
    m.clip = outline({1, 1, 2, 2}, 4);
    return m;
  }());
  add("picture box with an empty clipping outline", [] {
    auto m = model(kPicture, kBeveledRectangle);
    // The clip has to hold a model before its empty flag can be set through the arrow, so the
    // default one is assigned first.
    m.clip = tvtest::BezierModel{};
    m.clip->empty = true;
    return m;
  }());
  add("picture box without content id", [] {
    auto m = model(kPicture, kRectangle);
    m.picture_word = 3;  // no trailing record without a content id
    return m;
  }());
  add("picture box without data word", [] {
    auto m = model(kPicture, kConcaveRectangle);
    m.content_id = 91;
    return m;
  }());
  add("picture bezier box", [] {
    auto m = model(kPicture, kBezierBox);
    m.content_id = 92;
    m.picture_word = 1;
    m.gradient = true;
    return m;
  }());
  add("group", [] {
    auto m = model(kGroup, kRectangle);
    m.members = 3;
    return m;
  }());
  add("group of a line shape", model(kGroup, kLine));
  add("group of a bezier shape", [] {
    auto m = model(kGroup, kBezierBox);
    m.members = 1;
    return m;
  }());
  add("group at the member limit", [] {
    auto m = model(kGroup, kOval);
    // The largest member count that is still read. LimitsAndDamagedSubRecords checks that 10001 is
    // damage, so the two values have to move together if the limit changes.
    m.members = 10000;
    return m;
  }());
  return out;
}

TEST(ObjectRecordV4, DescramblesWithTheStreamHandWorked) {
  // value 0x1234: type 3 XOR 0x34 = 0x37; the stream shifts by 3 to 0x8246;
  // shape 5 XOR 0x46 = 0x43; content id 0x0010 XOR 0x8246 = 0x8256.
  ScrambleV4 s(0x1234, 0x0003);
  // The expected bytes are worked out by hand and checked before anything is read. A round trip
  // alone would also pass if the writer and the reader shared the same mistake.
  ObjectModelV4 m = model(tvtest::kText, tvtest::kRectangle);
  m.content_id = 0x0010;
  m.text_offset = 5;
  const ByteVec bytes = object_record_v4(true, s, m);
  // The shift moves low bits round to the top: 0x1234 shifted right by 3 is 0x0246, and the three
  // bits that fall out, 100, come back as 0x8000, giving 0x8246.
  ASSERT_EQ(bytes[42], 0x37);
  ASSERT_EQ(bytes[43], 0x43);
  ASSERT_EQ(bytes[14], 0x82);
  ASSERT_EQ(bytes[15], 0x56);

  // The reader starts from the writer's initial value and step, not from the state the writer was
  // left in after the record.
  Cur cur(bytes, true);
  deob::Deob4 d{0x1234, 0x0003};
  const ObjectStep step = read_object_v4(cur, d);
  ASSERT_TRUE(std::holds_alternative<ObjectGeom>(step));
  const auto& o = std::get<ObjectGeom>(step);
  EXPECT_EQ(o.kind, ObjectKind::TextBox);
  EXPECT_EQ(o.shape, "rectangle");
  EXPECT_EQ(o.story, 0x0010u);
  // After the object: value + step, and the step shifted by 0x10 (no shift).
  EXPECT_EQ(d.value, 0x8249);
  EXPECT_EQ(d.step, 0x0003);

  // The same bytes under another stream value mean something else.
  Cur again(bytes, true);
  // XOR with 0 changes nothing and 0 stays 0 however it is shifted, so the stored bytes come
  // through as they are: 0x37 is content type 55 and 0x43 is shape type 67.
  deob::Deob4 other{0x0000, 0x0003};
  EXPECT_EQ(read_object_v4(again, other),
            ObjectStep(ObjectNotDecoded{"object record with shape type 67 (content type 55)"}));
}

TEST(ObjectRecordV4, EveryLayoutRoundTripsInBothByteOrders) {
  for (bool big : {true, false}) {
    for (const RowCase& c : rows()) {
      SCOPED_TRACE(c.name + (big ? " MM" : " II"));
      ScrambleV4 s(kSeed, kStep);
      // Writing the record also advances the scrambler, so s now holds the state that the reader
      // has to reach by itself.
      ByteVec bytes = object_record_v4(big, s, c.m);
      const std::size_t size = bytes.size();
      bytes.insert(bytes.end(), {0xEE, 0xEE, 0xEE});  // the next record
      Cur cur(bytes, big);
      deob::Deob4 d{kSeed, kStep};
      const ObjectStep step = read_object_v4(cur, d);
      ASSERT_TRUE(std::holds_alternative<ObjectGeom>(step));
      EXPECT_EQ(std::get<ObjectGeom>(step), expect_v4::object(c.m, big));
      // The reader must stop right at the end of the record. If it went too far it would take some
      // of the 0xEE bytes, and in a real stream the next object would start in the wrong place.
      EXPECT_EQ(cur.pos(), size);
      // The next record is de-scrambled with whatever state this one leaves behind, so a correct
      // object with a wrong final state would still spoil everything after it.
      EXPECT_EQ(d.value, s.value());
      EXPECT_EQ(d.step, s.step());
    }
  }
}

TEST(ObjectRecordV4, EveryCutShortRecordIsDamaged) {
  for (const RowCase& c : rows()) {
    SCOPED_TRACE(c.name);
    ScrambleV4 s(kSeed, kStep);
    const ByteVec bytes = object_record_v4(false, s, c.m);
    // Runs from 0 bytes to one byte short of the record; the full length is left out because it
    // decodes. Damage is the only accepted answer, so an object that is partly read is never
    // handed back.
    for (std::size_t len = 0; len < bytes.size(); ++len) {
      const ByteVec cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(len));
      Cur cur(cut, false);
      deob::Deob4 d{kSeed, kStep};
      ASSERT_EQ(read_object_v4(cur, d), ObjectStep(ObjectDamaged{})) << "length " << len;
    }
  }
}

TEST(ObjectRecordV4, LimitsAndDamagedSubRecords) {
  using namespace tvtest;  // NOLINT: the shape and content names
  struct Case {
    const char* name;
    ObjectModelV4 m;
  };
  // One member more than the count that still round-trips in rows().
  auto group = model(kGroup, kRectangle);
  group.members = 10001;
  auto short_group = model(kGroup, kRectangle);
  short_group.members = 2;
  // Two members at 4 bytes each make the 8 bytes needed, so a list of 7 is short by a single byte.
  short_group.member_bytes = 7;  // the member list needs 8
  auto long_outline = model(kNone, kBezierBox);
  long_outline.outline.length = 5000;  // longer than what follows
  auto long_clip = model(kPicture, kRectangle);
  long_clip.clip = outline({1, 2, 3, 4}, 2);
  long_clip.clip->length = 4000;
  const Case cases[] = {
      {"group above the member limit", group},
      {"group with a short member list", short_group},
      {"outline longer than the stream", long_outline},
      {"clipping outline longer than the stream", long_clip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrambleV4 s(kSeed, kStep);
    const ByteVec bytes = object_record_v4(true, s, c.m);
    Cur cur(bytes, true);
    deob::Deob4 d{kSeed, kStep};
    // All four must count as damage and not as a layout that cannot be decoded: their shapes and
    // content types are known, and it is a count or a length that does not fit.
    EXPECT_EQ(read_object_v4(cur, d), ObjectStep(ObjectDamaged{}));
  }
}

TEST(ObjectRecordV4, LayoutsItCannotDecodeAreNamed) {
  struct Case {
    std::uint8_t content_type, shape;
    const char* description;
  };
  // The rows go from unknown shapes to unknown content types with a known shape, and then to
  // pictures on line shapes, where both numbers are known but the combination is not decoded.
  const Case cases[] = {
      {3, 3, "object record with shape type 3 (content type 3)"},
      {9, 10, "object record with shape type 10 (content type 9)"},  // the shape is named first
      {0, 0, "object record with shape type 0 (content type 0)"},
      {2, 200, "object record with shape type 200 (content type 2)"},
      {1, 5, "object record with content type 1"},
      {5, 11, "object record with content type 5"},
      {255, 1, "object record with content type 255"},
      {4, 1, "picture object with shape line"},
      {4, 2, "picture object with shape orthogonal line"},
      {4, 4, "picture object with shape bezier line"},
  };
  for (bool big : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.description);
      ScrambleV4 s(kSeed, kStep);
      ObjectModelV4 m = model(c.content_type, c.shape);
      // Enough bytes behind the common part that only the layout stops it.
      ByteVec bytes = object_record_v4(big, s, m);
      bytes.resize(bytes.size() + 400, 0);
      Cur cur(bytes, big);
      deob::Deob4 d{kSeed, kStep};
      // The comparison includes the description, so its wording is part of what is tested. The
      // page notes in walk_test.cpp quote the same text.
      EXPECT_EQ(read_object_v4(cur, d), ObjectStep(ObjectNotDecoded{c.description}));
    }
  }
}

TEST(ObjectRecordV4, NoColourBitDependsOnTheByteOrder) {
  struct Case {
    bool big;
    std::uint8_t flags;
    bool coloured;
  };
  // The bit is 0x80 in big-endian records and 0x01 in little-endian ones. 0x7F and 0xFE set every
  // bit except the one that counts, which shows that the other seven have no say.
  const Case cases[] = {
      {true, 0x80, false}, {true, 0x01, true}, {false, 0x01, false},
      {false, 0x80, true}, {true, 0x7F, true}, {false, 0xFE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.big ? "MM " : "II ") << int{c.flags});
    ObjectModelV4 m = model(tvtest::kNone, tvtest::kRectangle);
    m.flag_byte = c.flags;
    ScrambleV4 s(kSeed, kStep);
    const ByteVec bytes = object_record_v4(c.big, s, m);
    Cur cur(bytes, c.big);
    deob::Deob4 d{kSeed, kStep};
    const ObjectStep step = read_object_v4(cur, d);
    ASSERT_TRUE(std::holds_alternative<ObjectGeom>(step));
    EXPECT_EQ(std::get<ObjectGeom>(step).colour.has_value(), c.coloured);
  }
}

}  // namespace
}  // namespace tarnvale::qxp::layout
