/*
 * Checks three box-data readers by the value they return and by where they leave the cursor. The
 * streams are built by hand and run in both byte orders. Each reader also gets a stream one byte
 * too short, which it must refuse.
 */
#include "qxp/layout/v4/box_settings.h"

#include <gtest/gtest.h>

#include "qxp/layout/v4/box_settings.h"  // twice: the include guard holds
#include "support/geometry_records.h"

namespace tarnvale::qxp::layout {
namespace {

using tvtest::Bytes;
using tvtest::ByteVec;

const char* order_name(bool big_endian) { return big_endian ? "MM" : "II"; }

TEST(TextSettings, ColumnCountAtByte30) {
  for (bool be : {true, false}) {
    SCOPED_TRACE(order_name(be));
    ByteVec block(42, 0xEE);
    block[30] = 3;
    // The extra byte lets an overlong read succeed, so it shows up as a position past 42.
    block.push_back(0x77);
    Cur cur(block, be);
    EXPECT_EQ(read_text_settings(cur), std::optional<std::uint8_t>(3));
    EXPECT_EQ(cur.pos(), 42u);

    block.resize(41);
    Cur cut(block, be);
    EXPECT_FALSE(read_text_settings(cut).has_value());
  }
}

TEST(TextObjectEnd, ConsumesByContentIdAndOffset) {
  struct Case {
    const char* name;
    std::uint32_t content_id;
    std::uint32_t text_offset;
    // The word at offset 4. The cases use 2 and 0x01000000, so a reader that tests just one of its
    // bytes misses one of them.
    std::uint32_t x;
    // The base is 4 + 4 + 4 = 12 bytes. Having no story adds 16 and a non-zero X adds the 9-byte
    // record, so both give 37.
    std::size_t consumed;
  };
  // A 5-byte record stands behind a non-zero X: 9 bytes with its length.
  const Case cases[] = {
      {"continuing frame", 7, 12, 1, 0},
      {"no story, X = 0", 0, 0, 0, 28},
      {"no story, offset set, X = 0", 0, 5, 0, 28},
      {"first frame, X = 0", 7, 0, 0, 12},
      {"first frame, X set", 7, 0, 0x01000000, 21},
      {"no story, X set", 0, 0, 2, 37},
  };
  for (bool be : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(order_name(be)) + ": " + c.name);
      Bytes b(be);
      b.zeros(4).u32(c.x).zeros(4);
      b.record({1, 2, 3, 4, 5});
      b.zeros(40);
      const ByteVec bytes = b.take();
      Cur cur(bytes, be);
      EXPECT_TRUE(skip_text_object_end(cur, c.content_id, c.text_offset));
      EXPECT_EQ(cur.pos(), c.consumed);

      // With nothing consumed there is nothing to cut, and 0 - 1 would wrap around in std::size_t.
      if (c.consumed == 0) continue;
      const ByteVec cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.consumed - 1));
      Cur cur_cut(cut, be);
      EXPECT_FALSE(skip_text_object_end(cur_cut, c.content_id, c.text_offset));
    }
  }
}

TEST(PictureSettings, DataWordAtByte4) {
  for (bool be : {true, false}) {
    SCOPED_TRACE(order_name(be));
    ByteVec block(48, 0xEE);
    const std::uint8_t word[] = {0x01, 0x02, 0x03, 0x04};
    std::copy(std::begin(word), std::end(word), block.begin() + 4);
    Cur cur(block, be);
    EXPECT_EQ(read_picture_settings(cur),
              std::optional<std::uint32_t>(be ? 0x01020304u : 0x04030201u));
    EXPECT_EQ(cur.pos(), 48u);

    block.pop_back();
    Cur cut(block, be);
    EXPECT_FALSE(read_picture_settings(cut).has_value());
  }
}

}  // namespace
}  // namespace tarnvale::qxp::layout
