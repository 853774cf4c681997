/*
 * Checks the cursor that layout parsing reads with, by building small byte buffers in either byte
 * order and walking a Cur over them. Each test looks at the value returned and, where a read can
 * fail, at whether failure shows as a false or empty result. The byte order given to the
 * constructor governs the numbers and also the form of string that platform_str expects.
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
    const ByteVec bytes = Bytes(big).u16(0x0102).u32(0x03040506).fixed(-1.5).take();
    Cur cur(bytes, big);
    EXPECT_EQ(cur.u16(), 0x0102);
    EXPECT_EQ(cur.u32(), 0x03040506u);
    EXPECT_EQ(cur.frac(), -1.5);
    EXPECT_EQ(cur.remaining(), 0u);
  }
}

TEST(Cur, FailedReadsLeaveThePositionAlone) {
  const ByteVec bytes = {1, 2, 3};
  Cur cur(bytes, true);
  EXPECT_FALSE(cur.u32());
  EXPECT_FALSE(cur.frac());
  EXPECT_EQ(cur.pos(), 0u);
  EXPECT_FALSE(cur.skip(SIZE_MAX));  // would wrap if added to the position
  EXPECT_EQ(cur.pos(), 0u);
  EXPECT_EQ(cur.u16(), 0x0102);
  EXPECT_FALSE(cur.u16());
  EXPECT_EQ(cur.pos(), 2u);
}

TEST(Cur, SkipRecord) {
  struct Case {
    const char* name;
    ByteVec bytes;
    bool ok;
    std::size_t pos_after;
  };
  // The length word and the body are consumed in two steps, so a bad body leaves the position at 4
  // while a cut length word leaves it at 0. A length of 2 ends at 4 + 2 = 6, before the trailing
  // 9.
  const Case cases[] = {
      {"whole record", Bytes().u32(2).u16(7).u8(9).take(), true, 6},
      {"empty body", Bytes().u32(0).take(), true, 4},
      {"length word cut", ByteVec{0, 0, 1}, false, 0},
      {"body cut", Bytes().u32(5).u16(7).take(), false, 4},
      {"huge length", Bytes().u32(0xFFFFFFFF).take(), false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cur cur(c.bytes, true);
    EXPECT_EQ(cur.skip_record(), c.ok);
    EXPECT_EQ(cur.pos(), c.pos_after);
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
  // Big-endian data holds a length byte and then the text; little-endian data holds text closed by
  // a NUL, at most 255 characters long.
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
    }
  }
}

}  // namespace
}  // namespace tarnvale::qxp::layout
