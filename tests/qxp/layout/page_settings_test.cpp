/*
 * Checks the reader of the settings at the head of a page: one or two rectangles, then a run of
 * records to step over. The rectangles count only if the whole head reads, so a bad count, a
 * missing record or a cut one must give no rectangles at all. On success the cursor must stop
 * right after the last record the reader needs.
 */
#include "qxp/layout/page_settings.h"

#include <gtest/gtest.h>

#include "qxp/layout/page_settings.h"  // twice: the include guard holds
#include "support/geometry_records.h"

namespace tarnvale::qxp::layout {
namespace {

using tvtest::ByteVec;
using tvtest::PageHeadModel;

const char* order_name(bool big_endian) { return big_endian ? "MM" : "II"; }

// Each trailing record here is an empty one: 4 bytes.
TEST(PageSettings, EntrySizeDependsOnVersionAndTrailingCountOnByteOrder) {
  struct Case {
    const char* name;
    bool big_endian;
    bool v3;
    std::size_t boxes;
    std::size_t trailing;  // records the reader must consume
  };
  // One box takes 5 trailing records on Mac, a second box adds 2, and Windows needs 1 more: two
  // boxes on Windows give 5 + 2 + 1 = 8, in 3.x as in 4.x.
  const Case cases[] = {
      {"Mac 4.x, one box", true, false, 1, 5},      {"Mac 4.x, two boxes", true, false, 2, 7},
      {"Windows 4.x, one box", false, false, 1, 6}, {"Windows 4.x, two boxes", false, false, 2, 8},
      {"Mac 3.x, one box", true, true, 1, 5},       {"Windows 3.x, two boxes", false, true, 2, 8},
  };
  const tvtest::Rect4 first{36, 18, 828, 594};
  const tvtest::Rect4 second{-1.5, 612, 828, 1206.25};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageHeadModel m;
    m.boxes = {first};
    if (c.boxes == 2) m.boxes.push_back(second);
    m.v3 = c.v3;
    m.trailing = c.trailing + 1;  // one record more, which must be left alone
    const ByteVec head = tvtest::page_head(c.big_endian, m);
    // 10 bytes come before the entries, and an entry is 60 bytes in 3.x and 64 in 4.x, so two
    // boxes of 4.x end at 10 + 2 * 64 = 138.
    const std::size_t entries = 10 + c.boxes * (c.v3 ? 60 : 64);
    ASSERT_EQ(head.size(), entries + 4 * (c.trailing + 1));

    Cur cur(head, c.big_endian);
    const auto boxes = parse_page_settings(cur, c.v3);
    ASSERT_TRUE(boxes.has_value());
    ASSERT_EQ(boxes->size(), c.boxes);
    EXPECT_EQ((*boxes)[0], (Rect{36, 18, 828, 594}));
    if (c.boxes == 2) {
      EXPECT_EQ((*boxes)[1], (Rect{-1.5, 612, 828, 1206.25}));
    }
    // The extra record stays unread: two boxes in Windows 4.x stop at 138 + 4 * 8 = 170 of 174
    // bytes.
    EXPECT_EQ(cur.pos(), entries + 4 * c.trailing);

    // One trailing record fewer than the reader needs: no rectangles at all.
    m.trailing = c.trailing - 1;
    const ByteVec short_head = tvtest::page_head(c.big_endian, m);
    Cur short_cur(short_head, c.big_endian);
    EXPECT_FALSE(parse_page_settings(short_cur, c.v3).has_value());
  }
}

TEST(PageSettings, OnlyOneOrTwoRectanglesAreAccepted) {
  for (bool be : {true, false}) {
    for (unsigned count : {0u, 3u, 0xFFFFu}) {
      SCOPED_TRACE(std::string(order_name(be)) + " count " + std::to_string(count));
      PageHeadModel m;
      m.boxes = {{0, 0, 10, 10}, {0, 10, 10, 20}, {0, 20, 10, 30}};
      // The count is set apart from the three boxes present. With 20 trailing records, counts 0
      // and 3 have bytes enough, so it is the count that is refused.
      m.count = static_cast<std::uint16_t>(count);
      m.trailing = 20;
      const ByteVec head = tvtest::page_head(be, m);
      Cur cur(head, be);
      EXPECT_FALSE(parse_page_settings(cur, false).has_value());
    }
  }
}

TEST(PageSettings, TrailingRecordPastTheStreamDropsBothRectangles) {
  for (bool be : {true, false}) {
    SCOPED_TRACE(order_name(be));
    PageHeadModel m;
    m.boxes = {{0, 0, 10, 10}, {0, 10, 10, 20}};
    m.trailing_body = 3;
    ByteVec head = tvtest::page_head(be, m);
    // The last record keeps its length word but loses one of its 3 body bytes, after both
    // rectangles could be read in full.
    head.pop_back();
    Cur cur(head, be);
    EXPECT_FALSE(parse_page_settings(cur, false).has_value());
  }
}

}  // namespace
}  // namespace tarnvale::qxp::layout
