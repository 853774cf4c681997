// The 3.1/3.3 character format table: 46-byte entries behind two unused
// bytes.

#include "qxp/layout/v3/char_formats.h"

#include <gtest/gtest.h>

#include "qxp/layout/v3/char_formats.h"  // twice: the include guard holds
#include "support/bytes.h"
#include "support/format_records.h"

namespace tarnvale::qxp::layout {
namespace {

using tvtest::Bytes;
using tvtest::ByteVec;

TEST(CharFormatsV3, DecodesEntriesInBothByteOrders) {
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "MM" : "II");
    // Only the low-order byte of the style word counts: 0x0102 is italic
    // alone, 0x0203 bold and italic, 0x0201 bold alone.
    ByteVec bytes = tvtest::char_format_record_v3(
        big, {{3, 0x0102, 12, 1}, {700, 0x0203, 9.5, 200}, {0, 0x0201, -1, 0}});
    bytes.push_back(0xEE);
    Cur cur(bytes, big);
    const auto formats = parse_char_formats_v3(cur);
    ASSERT_TRUE(formats);
    const std::vector<CharFormat> expected = {
        {12, 3, 1, false, true}, {9.5, 700, 200, true, true}, {-1, 0, 0, true, false}};
    EXPECT_EQ(*formats, expected);
    EXPECT_EQ(cur.pos(), bytes.size() - 1);
  }
}

TEST(CharFormatsV3, EntryCountFollowsTheRecordLength) {
  struct Case {
    std::size_t length;
    std::size_t entries;
  };
  const Case cases[] = {{92, 2}, {91, 1}, {46, 1}, {45, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const ByteVec bytes = Bytes().record(ByteVec(c.length, 0x01)).take();
    Cur cur(bytes, true);
    const auto formats = parse_char_formats_v3(cur);
    ASSERT_TRUE(formats);
    EXPECT_EQ(formats->size(), c.entries);
    EXPECT_EQ(cur.pos(), bytes.size());
  }
}

TEST(CharFormatsV3, RecordPastTheStreamIsAbsent) {
  const ByteVec cut = Bytes().u32(46).zeros(45).take();
  Cur cur(cut, true);
  EXPECT_FALSE(parse_char_formats_v3(cur));
  const ByteVec no_length = {0, 0, 0};
  Cur short_cur(no_length, true);
  EXPECT_FALSE(parse_char_formats_v3(short_cur));
}

TEST(CharFormatsV3, StyleByteIsTheLowOrderOne) {
  // Bytes 0x02 0x00 at entry offsets 2-3: italic in a Windows file, whose
  // low-order byte comes first; nothing in a Mac file.
  const ByteVec body = Bytes().zeros(2).u16(0).u8(0x02).u8(0x00).zeros(42).take();
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "MM" : "II");
    const ByteVec bytes = Bytes(big).record(body).take();
    Cur cur(bytes, big);
    const auto formats = parse_char_formats_v3(cur);
    ASSERT_TRUE(formats);
    ASSERT_EQ(formats->size(), 1u);
    EXPECT_FALSE((*formats)[0].bold);
    EXPECT_EQ((*formats)[0].italic, !big);
  }
}

}  // namespace
}  // namespace tarnvale::qxp::layout
