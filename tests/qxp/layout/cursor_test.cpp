/*
 * Checks the cursor that layout readers take their values through: byte order, failed reads,
 * nested records and platform strings. Inputs are small byte strings read through a cursor told
 * their byte order, so a swapped or shifted read shows as a wrong value. A read that fails leaves
 * the position where it was, which is why the tests check the position beside the value.
 */
#include "qxp/layout/cursor.h"

#include <gtest/gtest.h>

#include <string>

#include "qxp/layout/cursor.h"
#include "support/bytes.h"

namespace tarnvale::qxp::layout {
namespace {

using tvtest::Bytes;
using tvtest::ByteVec;

TEST(Cur, ReadsInTheDocumentsByteOrder) {
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "MM" : "II");
    // The six integer bytes all differ, so a wrong order cannot match by chance; -1.5 needs both
    // the sign and the fraction of the fixed value.
    const ByteVec bytes = Bytes(big).u16(0x0102).u32(0x03040506).fixed(-1.5).take();
    Cur cur(bytes, big);
    EXPECT_EQ(cur.u16(), 0x0102);
    EXPECT_EQ(cur.u32(), 0x03040506u);
    EXPECT_EQ(cur.frac(), -1.5);
    EXPECT_EQ(cur.remaining(), 0u);
  }
}

TEST(Cur, AFailedReadMovesNothingAndSticks) {
  const ByteVec bytes = {1, 2, 3};
  Cur cur(bytes, true);
  EXPECT_EQ(cur.u16(), 0x0102);
  EXPECT_FALSE(cur.failed());
  // Two bytes are wanted and one is left: no value comes back, not even a partial one.
  EXPECT_FALSE(cur.u16());
  EXPECT_TRUE(cur.failed());
  EXPECT_EQ(cur.pos(), 2u);
  // The byte that is left is there, but a record read after a failure
  // cannot go on as if nothing happened.
  EXPECT_FALSE(cur.u8());
  // Rewinding does not clear the failure, so a caller cannot recover by seeking back.
  EXPECT_FALSE(cur.seek(0));
  EXPECT_EQ(cur.pos(), 2u);

  Cur wrap(bytes, true);
  EXPECT_FALSE(wrap.skip(SIZE_MAX));  // would wrap if added to the position
  EXPECT_EQ(wrap.pos(), 0u);
  EXPECT_TRUE(wrap.failed());
}

TEST(Cur, ARecordIsReadThroughACursorThatCannotLeaveIt) {
  // Offsets 0-3 a filler word, 4-7 the length 2, 8-9 the body, 10-11 the
  // next record's bytes.
  const ByteVec bytes = Bytes().u32(0xEEEEEEEE).u32(2).u16(0x0102).u16(0x0304).take();
  // The 100 is the absolute offset of the first byte. It shows in offset() but not in pos(), which
  // counts from the cursor's own start.
  Cur cur(bytes, true, 100);
  ASSERT_TRUE(cur.skip(4));
  auto body = cur.record();
  ASSERT_TRUE(body);
  EXPECT_EQ(cur.pos(), 10u);
  EXPECT_EQ(body->offset(), 108u);  // absolute: the base, the word, the length
  EXPECT_EQ(body->u16(), 0x0102);
  EXPECT_FALSE(body->u16());  // the next record's bytes are out of its reach
  EXPECT_TRUE(body->failed());
  EXPECT_FALSE(cur.failed());  // the body's damage is the caller's to weigh
  EXPECT_EQ(cur.u16(), 0x0304);

  // at() gives a separate cursor and leaves this one in place. The buffer is 12 bytes long, so 13
  // lies past its end and the new cursor starts out failed.
  Cur at_table(bytes, true);
  EXPECT_EQ(at_table.at(8).u16(), 0x0102);
  EXPECT_EQ(at_table.pos(), 0u);
  EXPECT_TRUE(at_table.at(13).failed());
}

TEST(Cur, SkipRecord) {
  struct Case {
    const char* name;
    ByteVec bytes;
    bool ok;
    std::size_t pos_after;
  };
  // A length of 2 moves the cursor 4 + 2 = 6 bytes and leaves the 9 unread. With a cut body the
  // position stays before the length word, not after it.
  const Case cases[] = {
      {"whole record", Bytes().u32(2).u16(7).u8(9).take(), true, 6},
      {"empty body", Bytes().u32(0).take(), true, 4},
      {"length word cut", ByteVec{0, 0, 1}, false, 0},
      {"body cut", Bytes().u32(5).u16(7).take(), false, 0},
      {"huge length", Bytes().u32(0xFFFFFFFF).take(), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cur cur(c.bytes, true);
    EXPECT_EQ(cur.skip_record(), c.ok);
    EXPECT_EQ(cur.pos(), c.pos_after);
    EXPECT_EQ(cur.failed(), !c.ok);
  }
}

TEST(Cur, PlatformStrings) {
  const std::string s255(255, 'x');
  const std::string s256(256, 'x');
  struct Case {
    const char* name;
    bool big;
    ByteVec bytes;
    std::optional<std::string> expected;
  };
  // The byte order picks the string form: big-endian has a length byte, little-endian ends at a
  // NUL with at most 255 characters before it.
  const Case cases[] = {
      {"pascal", true, Bytes().u8(3).ascii("abc").u8(1).take(), "abc"},
      {"empty pascal", true, ByteVec{0}, ""},
      {"pascal cut", true, Bytes().u8(5).ascii("abc").take(), std::nullopt},
      {"nothing left", true, ByteVec{}, std::nullopt},
      {"c string", false, Bytes(false).ascii("abc").u8(0).u8(1).take(), "abc"},
      {"255 characters and a NUL", false, Bytes(false).ascii(s255).u8(0).take(), s255},
      {"256 characters and a NUL", false, Bytes(false).ascii(s256).u8(0).take(), std::nullopt},
      {"no NUL", false, Bytes(false).ascii("abc").take(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cur cur(c.bytes, c.big);
    const auto got = cur.platform_str();
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(std::string(got->begin(), got->end()), *c.expected);
    } else {
      EXPECT_EQ(cur.pos(), 0u);
    }
  }
}

}  // namespace
}  // namespace tarnvale::qxp::layout
