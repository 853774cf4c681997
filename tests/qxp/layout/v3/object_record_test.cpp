// 3.1/3.3 object records: the key, the type tables, every kind tail.

#include "qxp/layout/v3/object_record.h"

#include <gtest/gtest.h>

#include "qxp/layout/v3/expect_v3.h"
#include "qxp/layout/v3/object_record.h"  // twice: the include guard holds
#include "support/bytes.h"
#include "support/doc_v3.h"

namespace tarnvale::qxp::layout {
namespace {

using tvtest::ByteVec;
using tvtest::KindV3;
using tvtest::ObjectModelV3;
using Status = ObjectRecordV3::Status;

// Fields not set here keep the model's defaults, so each test spells out just what it is about.
ObjectModelV3 object(KindV3 kind, std::uint8_t shape) {
  ObjectModelV3 m;
  m.kind = kind;
  m.shape = shape;
  return m;
}

// Every record kind each version has, with the words that add optional
// records both set and clear.
std::vector<ObjectModelV3> all_objects(bool v33) {
  std::vector<ObjectModelV3> out;
  auto add = [&](ObjectModelV3 m) { out.push_back(m); };
  add(object(KindV3::kLine, tvtest::kShapeLine));
  ObjectModelV3 ortho = object(KindV3::kLine, tvtest::kShapeOrthogonalLine);
  ortho.no_colour = true;
  // The shade, the angle and the box coordinates further down are sums of powers of two, so they
  // can be compared with plain equality after decoding.
  ortho.shade = 0.5;  // kept without a colour
  ortho.rotation = -45.25;
  add(ortho);

  ObjectModelV3 text = object(KindV3::kTextBox, tvtest::kShapeRectangle);
  text.content_id = 77;
  text.shade = 0;
  text.columns = 3;
  text.text_end_record = 1;
  text.story_tail_record = 9;
  text.gradient = true;
  add(text);
  // The copy still carries story_tail_record 9. What sets it apart is the nonzero offset and the
  // cleared end record.
  ObjectModelV3 continued = text;  // a later frame of the story has no story tail
  continued.text_offset = 120;
  continued.text_end_record = 0;
  add(continued);
  ObjectModelV3 storyless = text;  // content id 0: 12 more bytes
  storyless.content_id = 0;
  storyless.story_tail_record = 0;
  add(storyless);

  // Read as indexes into kShapeNamesV3, rectangle to polygon are 2 to 5. That gives content ids 42
  // to 45, front words 0, 1, 0, 1 and back words 0, 1, 1, 1, so the two optional records occur
  // together, apart and not at all.
  for (std::uint8_t shape = tvtest::kShapeRectangle; shape <= tvtest::kShapePolygon; ++shape) {
    ObjectModelV3 pic = object(KindV3::kPictureBox, shape);
    pic.content_id = static_cast<std::uint16_t>(40 + shape);
    pic.picture_front_record = shape % 2;
    pic.picture_back_record = shape / 3;
    pic.picture_data_record = 1;  // 3.3 only
    pic.colour = 7;
    pic.shade = 0.25;
    pic.bbox = {-5.5, 0.25, 300, 400.75};
    add(pic);
  }
  ObjectModelV3 group = object(KindV3::kGroup, tvtest::kShapeRectangle);
  group.members = 3;
  add(group);

  // These combinations are tried for 3.3 alone: empty boxes, text boxes in shapes other than the
  // rectangle, text on a line and a group that is not rectangular.
  if (v33) {
    for (std::uint8_t shape = tvtest::kShapeRectangle; shape <= tvtest::kShapePolygon; ++shape) {
      ObjectModelV3 empty = object(KindV3::kEmptyBox, shape);
      empty.empty_end_record = shape % 2;
      add(empty);
      ObjectModelV3 shaped_text = object(KindV3::kTextBox, shape);
      shaped_text.content_id = 5;
      add(shaped_text);
    }
    ObjectModelV3 text_line = object(KindV3::kTextBox, tvtest::kShapeLine);
    text_line.content_id = 6;
    add(text_line);
    add(object(KindV3::kGroup, tvtest::kShapeOval));
    ObjectModelV3 class4 = object(KindV3::kLine, tvtest::kShapeOrthogonalLine);
    class4.content_class = 4;  // the other class without content
    add(class4);
  }
  return out;
}

// Runs each model through the writer and the reader under a nonzero key, in both versions and byte
// orders, and compares the result with what the model alone predicts.
TEST(ObjectRecordV3, EveryKindDecodesAndEndsWhereTheRecordEnds) {
  for (bool v33 : {false, true}) {
    for (bool big : {true, false}) {
      for (const ObjectModelV3& m : all_objects(v33)) {
        SCOPED_TRACE(testing::Message()
                     << (v33 ? "3.3 " : "3.1 ") << (big ? "MM " : "II ") << "kind "
                     << static_cast<int>(m.kind) << " shape " << int{m.shape} << " content "
                     << m.content_id << " offset " << m.text_offset);
        const std::uint16_t key = 0xBEEF;
        ByteVec bytes = tvtest::object_record_v3(big, v33, key, m, m.content_id);
        // One byte that does not belong to the record. The cursor must stop right before it, so a
        // tail read one byte too long or too short shows up even when the fields are right.
        bytes.push_back(0xEE);
        Cur cur(bytes, big);
        const ObjectRecordV3 r = read_object_v3(cur, key, v33);
        ASSERT_EQ(r.status, Status::kObject) << r.description;
        EXPECT_EQ(r.object, tvtest::expected_object(m, m.content_id));
        EXPECT_EQ(cur.pos(), bytes.size() - 1);
      }
    }
  }
}

// Tries each proper prefix of each record, from no bytes to one byte short. A cut must give
// kFailed and not kUnsupported, because the walk words its notes differently for the two.
TEST(ObjectRecordV3, EveryCutOfARecordFails) {
  for (bool v33 : {false, true}) {
    for (const ObjectModelV3& m : all_objects(v33)) {
      const ByteVec bytes = tvtest::object_record_v3(true, v33, 0x0102, m, m.content_id);
      // The full length is left out because it decodes. The assertion below ends the test at the
      // first wrong prefix.
      for (std::size_t len = 0; len < bytes.size(); ++len) {
        const ByteVec cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(len));
        Cur cur(cut, true);
        ASSERT_EQ(read_object_v3(cur, 0x0102, v33).status, Status::kFailed)
            << (v33 ? "3.3 " : "3.1 ") << "kind " << static_cast<int>(m.kind) << " shape "
            << int{m.shape} << " cut to " << len;
      }
    }
  }
}

// Checks the scrambled bytes themselves before reading them, so a writer and a reader sharing the
// same wrong scheme could not pass.
TEST(ObjectRecordV3, KeyUnscramblesPackedTypeAndContentId) {
  // Seed 0x1234 and step 0x0011: the second object of a 3.1 document is read
  // with key 0x1245.
  ObjectModelV3 m = object(KindV3::kTextBox, tvtest::kShapeRectangle);
  const ByteVec bytes = tvtest::object_record_v3(true, false, 0x1245, m, 7);
  // The type byte is combined with the low byte of the key: 3 ^ 0x45 is 0x46. The content id uses
  // the whole key.
  ASSERT_EQ(bytes[0], 3 ^ 0x45);
  ASSERT_EQ(bytes[8], 0x12);  // 0x0007 ^ 0x1245, big-endian low half
  ASSERT_EQ(bytes[9], 0x42);

  Cur cur(bytes, true);
  const ObjectRecordV3 r = read_object_v3(cur, 0x1245, false);
  ASSERT_EQ(r.status, Status::kObject);
  EXPECT_EQ(r.object.kind, ObjectKind::TextBox);
  EXPECT_EQ(r.object.story, 7u);

  // Under the first object's key the same byte is packed type 0x46 ^ 0x34.
  Cur wrong(bytes, true);
  // 0x46 ^ 0x34 is 0x72, or 114, which is no known packed type. A key that is out of step by one
  // object thus shows up as an unsupported type.
  const ObjectRecordV3 w = read_object_v3(wrong, 0x1234, false);
  EXPECT_EQ(w.status, Status::kUnsupported);
  EXPECT_EQ(w.description, "object record with packed type 114");
}

TEST(ObjectRecordV3, UnsupportedTypesAreNamed) {
  struct Case {
    const char* name;
    bool v33;
    ObjectModelV3 m;
    const char* description;
  };
  // 3.1 records are rejected by their packed type, 3.3 records by content class or shape code, so
  // each case sets the field its version reads.
  ObjectModelV3 packed2 = object(KindV3::kLine, 0);
  packed2.packed_type = 2;
  ObjectModelV3 packed16 = object(KindV3::kLine, 0);
  packed16.packed_type = 16;
  ObjectModelV3 class6 = object(KindV3::kLine, 0);
  class6.content_class = 6;
  class6.shape_code = 9;  // the class is tested first
  ObjectModelV3 class0 = object(KindV3::kLine, 0);
  class0.content_class = 0;
  // A text box has a supported content class, so the reader gets as far as the shape code.
  ObjectModelV3 shape6 = object(KindV3::kTextBox, 2);
  shape6.shape_code = 6;
  const Case cases[] = {
      {"3.1 packed type 2", false, packed2, "object record with packed type 2"},
      {"3.1 packed type 16", false, packed16, "object record with packed type 16"},
      {"3.3 class 6", true, class6, "object record with content class 6"},
      {"3.3 class 0", true, class0, "object record with content class 0"},
      {"3.3 shape 6", true, shape6, "object record with shape code 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ByteVec bytes = tvtest::object_record_v3(false, c.v33, 0x00FF, c.m, 0);
    Cur cur(bytes, false);
    const ObjectRecordV3 r = read_object_v3(cur, 0x00FF, c.v33);
    EXPECT_EQ(r.status, Status::kUnsupported);
    EXPECT_EQ(r.description, c.description);
  }
}

// 10000 members is the largest count accepted. One more counts as damage, kFailed, rather than as
// a type that is not supported.
TEST(ObjectRecordV3, GroupMemberLimit) {
  for (std::uint16_t members : {std::uint16_t{10000}, std::uint16_t{10001}}) {
    SCOPED_TRACE(members);
    ObjectModelV3 m = object(KindV3::kGroup, tvtest::kShapeRectangle);
    m.members = members;
    const ByteVec bytes = tvtest::object_record_v3(true, true, 0, m, 0);
    Cur cur(bytes, true);
    const ObjectRecordV3 r = read_object_v3(cur, 0, true);
    EXPECT_EQ(r.status, members == 10000 ? Status::kObject : Status::kFailed);
  }
}

// The flag sits at opposite ends of the byte: 0x80 means no colour in a Mac file and 0x01 does in
// a Windows file. Each value is also tried in the other order, where it must leave the colour in
// place.
TEST(ObjectRecordV3, NoColourBitFollowsTheByteOrder) {
  struct Case {
    bool big;
    std::uint8_t flags;
    bool coloured;
  };
  const Case cases[] = {
      {true, 0x80, false}, {true, 0x01, true}, {false, 0x80, true}, {false, 0x01, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.big ? "MM " : "II ") << int{c.flags});
    ObjectModelV3 m = object(KindV3::kLine, tvtest::kShapeLine);
    m.colour = 4;
    ByteVec bytes = tvtest::object_record_v3(c.big, true, 0, m, 0);
    // Overwrites the flag byte after writing, so the test states the bit pattern itself instead of
    // relying on the writer. Colour 4 is in the record in all four cases.
    bytes[10] = c.flags;
    Cur cur(bytes, c.big);
    const ObjectRecordV3 r = read_object_v3(cur, 0, true);
    ASSERT_EQ(r.status, Status::kObject);
    EXPECT_EQ(r.object.colour.has_value(), c.coloured);
  }
}

}  // namespace
}  // namespace tarnvale::qxp::layout
