/*
 * Pins the 16-bit transform to worked values, then follows a Deob4 through successive steps, where
 * each result feeds the next.
 */
#include "qxp/deob.h"

#include <gtest/gtest.h>

#include "qxp/deob.h"

namespace tarnvale::qxp::deob {
namespace {

TEST(Deob4, TransformWorkedExamples) {
  struct Case {
    std::uint16_t x, s, expected;
  };
  const Case cases[] = {
      {0x1234, 4, 0xC123},    {0x1230, 4, 0x0123}, {0x8000, 3, 0xF000},  {0x0006, 3, 0xC000},
      {0x0001, 1, 0x8000},    {0x0002, 1, 0x0001}, {0xBEEF, 16, 0xBEEF}, {0xBEEF, 0, 0xBEEF},
      {0x1234, 0x14, 0xC123},  // only the low four bits of s count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.x << " " << c.s);
    EXPECT_EQ(transform(c.x, c.s), c.expected);
  }
}

// next adds step to value modulo 0x10000, then transforms step: 0xC126 + 0xC000 wraps to 0x8126,
// and 0x15 counts as a shift of 5, turning 0xC000 into 0xFE00.
TEST(Deob4, StreamWorkedExample) {
  Deob4 d{0x1234, 0x0003};
  d.next_shift(4);
  EXPECT_EQ(d.value, 0xC123);
  d.next(2);
  EXPECT_EQ(d.value, 0xC126);
  EXPECT_EQ(d.step, 0xC000);
  d.next(0x15);
  EXPECT_EQ(d.value, 0x8126);
  EXPECT_EQ(d.step, 0xFE00);
}

}  // namespace
}  // namespace tarnvale::qxp::deob
