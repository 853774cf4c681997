// Font table and colour swatches, read from records the test-document writer
// made.

#include "support/setup_records.h"

#include <gtest/gtest.h>

#include "qxp/layout/colours.h"
#include "qxp/layout/fonts.h"
#include "support/bytes.h"

namespace tarnvale::qxp::layout {
namespace {

using tvtest::Bytes;
using tvtest::ByteVec;

std::vector<FontEntry> fonts_of(const std::vector<tvtest::FontModel>& in) {
  std::vector<FontEntry> out;
  for (const auto& f : in) out.push_back({f.id, f.name});
  return out;
}

TEST(ParseFonts, ReadsBothLayoutsInBothByteOrders) {
  const std::vector<tvtest::FontModel> fonts = {
      {3, "Helvetica", "Helvetica"}, {-2, "Times", "Times-Roman"}, {700, "", ""}};
  for (bool big : {true, false}) {
    for (bool v3 : {true, false}) {
      SCOPED_TRACE(testing::Message() << big << v3);
      ByteVec bytes = tvtest::font_record(big, v3, fonts);
      bytes.push_back(0xEE);
      Cur cur(bytes, big);
      EXPECT_EQ(parse_fonts(cur, v3), fonts_of(fonts));
      EXPECT_EQ(cur.pos(), bytes.size() - 1);
    }
  }
}

TEST(ParseFonts, DecodesNamesInTheDocumentsCodePage) {
  ByteVec mac = tvtest::font_record(true, false, {{1, "Caf\x8E", ""}});
  Cur cur(mac, true);
  auto fonts = parse_fonts(cur, false);
  ASSERT_TRUE(fonts);
  EXPECT_EQ((*fonts)[0].name, "Caf\u00E9");
}

TEST(ParseFonts, DamagedTablesAreAbsentWholesale) {
  struct Case {
    const char* name;
    ByteVec bytes;
    bool v3;
    std::optional<std::size_t> count;
  };
  // A name byte that says 5 with only 3 bytes left in the record.
  const ByteVec cut_name = Bytes().record(Bytes().u16(1).u16(1).u8(5).ascii("abc").take()).take();
  const Case cases[] = {
      {"name runs past the record", cut_name, true, std::nullopt},
      {"L = 2, count 0", Bytes().record(Bytes().u16(0).take()).take(), true, 0},
      {"L = 1", Bytes().record(ByteVec{0}).take(), true, std::nullopt},
      {"L = 0", Bytes().record({}).take(), true, std::nullopt},
      {"L = 8, count 3", Bytes().record(Bytes().u16(3).zeros(6).take()).take(), true, std::nullopt},
      {"4.x gap missing", Bytes().record(Bytes().u16(1).u16(9).take()).take(), false, std::nullopt},
      {"record past the stream", Bytes().u32(40).u16(1).take(), true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cur cur(c.bytes, true);
    const auto got = parse_fonts(cur, c.v3);
    ASSERT_EQ(got.has_value(), c.count.has_value());
    if (got) {
      EXPECT_EQ(got->size(), *c.count);
    }
  }
}

TEST(Swatches, DefaultsAndRounding) {
  const auto d = default_swatches();
  ASSERT_EQ(d.size(), 9u);
  EXPECT_EQ(d[5], (SwatchColour{"Cyan", 5, 1, 160, 198}));
  EXPECT_EQ(d[8], (SwatchColour{"Registration", 8, 0, 0, 0}));
  EXPECT_EQ(channel_from_fraction(0x8000), 128);  // 127.5 rounds up
  EXPECT_EQ(channel_from_fraction(0xFFFF), 255);
  EXPECT_EQ(channel_from_fraction(0), 0);
  EXPECT_EQ(channel_from_fraction(0x7F00), 127);  // 126.5 rounds up
}

TEST(ColourRecordV3, AppliesEntriesToTheSwatches) {
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "MM" : "II");
    // "Red" gets new values and keeps its name; id 40 is appended. An even
    // name length ends the first entry on an odd length, so the second one
    // starts after a pad byte.
    const ByteVec bytes = tvtest::colour_record_v3(
        big, {{2, 0x8000, 0xFFFF, 0x0000, "Bricks"}, {40, 0, 0x8000, 0xFFFF, "Sea"}});
    auto swatches = default_swatches();
    Cur cur(bytes, big);
    ASSERT_TRUE(read_colour_record(cur, ColourLayout::V3, swatches));
    EXPECT_EQ(cur.pos(), bytes.size());
    ASSERT_EQ(swatches.size(), 10u);
    EXPECT_EQ(swatches[2], (SwatchColour{"Red", 2, 128, 255, 0}));
    EXPECT_EQ(swatches[9], (SwatchColour{std::nullopt, 40, 0, 128, 255}));
  }
}

TEST(ColourRecordV3, CountLimitAndDamage) {
  auto body_with_count = [](unsigned count, std::size_t len, const char* name = "A") {
    ByteVec body = Bytes()
                       .u8(0)
                       .u8(count)
                       .zeros(32)
                       .u8(40)
                       .u8(0)
                       .u16(0xFFFF)
                       .u16(0xFFFF)
                       .u16(0xFFFF)
                       .zeros(42)
                       .platform_str(name)
                       .take();
    body.resize(len, 0);
    return Bytes().record(body).take();
  };
  struct Case {
    const char* name;
    ByteVec bytes;
    std::size_t swatches;
  };
  const Case cases[] = {
      {"L = 100, count 4: too many", body_with_count(4, 100), 9},
      {"L = 100, count 3: the first entry reads", body_with_count(3, 100), 10},
      {"count 0", body_with_count(0, 100), 9},
      {"entry cut before its name", body_with_count(1, 80), 9},
      // 50 fixed bytes, a length byte and "AB" end on an odd length: the pad
      // byte is part of the entry.
      {"entry cut before its pad byte", body_with_count(1, 34 + 53, "AB"), 9},
      {"entry with its pad byte", body_with_count(1, 34 + 54, "AB"), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto swatches = default_swatches();
    Cur cur(c.bytes, true);
    ASSERT_TRUE(read_colour_record(cur, ColourLayout::V3, swatches));
    EXPECT_EQ(swatches.size(), c.swatches);
  }
  auto swatches = default_swatches();
  const ByteVec cut = Bytes().u32(60).zeros(10).take();
  Cur cur(cut, true);
  EXPECT_FALSE(read_colour_record(cur, ColourLayout::V3, swatches));
}

TEST(ColourRecordV4, SkipsEntriesThatAreNotColours) {
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "MM" : "II");
    const ByteVec bytes = tvtest::colour_record_v4(
        big, {
                 {2, 4, 20, 0, 0xFFFF, 0, 0},      // entry 2: applied
                 {2, 3, 21, 0, 0, 0xFFFF, 0},      // entry 3: tags add up to 5, skipped
                 {1, 5, 3, 5, 0, 0, 0},            // entry 4: takes entry 5's values
                 {0, 0, 0, 0, 0x8000, 0x8000, 0},  // entry 5: values only
                 {3, 3, 22, 9, 0, 0, 0},           // entry 6: ref past N, skipped
             });
    auto swatches = default_swatches();
    Cur cur(bytes, big);
    ASSERT_TRUE(read_colour_record(cur, ColourLayout::V4, swatches));
    EXPECT_EQ(cur.pos(), bytes.size());
    ASSERT_EQ(swatches.size(), 10u);
    EXPECT_EQ(swatches[3], (SwatchColour{"Green", 3, 128, 128, 0}));
    EXPECT_EQ(swatches[9], (SwatchColour{std::nullopt, 20, 255, 0, 0}));
  }
}

TEST(ColourRecordV4, OneEntryChangesNothing) {
  ByteVec body(200, 0);
  body[15] = 1;  // N = 1, big-endian
  const ByteVec bytes = Bytes().record(body).take();
  auto swatches = default_swatches();
  Cur cur(bytes, true);
  ASSERT_TRUE(read_colour_record(cur, ColourLayout::V4, swatches));
  EXPECT_EQ(swatches, default_swatches());
}

// A record cut short, with its length word saying so.
void recut(ByteVec& rec, bool big) {
  rec = Bytes(big).record(ByteVec(rec.begin() + 4, rec.end())).take();
}

// Every entry cut at every length: an entry counts only once its last byte
// is in the record, and no read leaves the record.
TEST(ColourRecords, EntriesCutAtEveryLength) {
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "MM" : "II");
    // 3.x: "Name" ends its entry on an even length, "X" on an odd one. The
    // first entry ends at body offset 34 + 56, the second 52 bytes later.
    const ByteVec v3 = tvtest::colour_record_v3(big, {{40, 1, 2, 3, "Name"}, {41, 1, 2, 3, "X"}});
    const std::size_t v3_ends[] = {4 + 34 + 56, 4 + 34 + 56 + 52};
    for (std::size_t len = 4; len <= v3.size(); ++len) {
      SCOPED_TRACE(len);
      ByteVec cut(v3.begin(), v3.begin() + static_cast<std::ptrdiff_t>(len));
      recut(cut, big);
      auto swatches = default_swatches();
      Cur cur(cut, big);
      ASSERT_TRUE(read_colour_record(cur, ColourLayout::V3, swatches));
      const std::size_t read = (len >= v3_ends[0] ? 1u : 0u) + (len >= v3_ends[1] ? 1u : 0u);
      EXPECT_EQ(swatches.size(), 9 + read);
    }

    // 4.x: the offset table ends at body offset 48 and entries are 112
    // bytes apart, so entry 2 starts at 160 and entry 3 at 272. Entry 2 is
    // a colour that takes its values from entry 3, itself a colour.
    const ByteVec v4 =
        tvtest::colour_record_v4(big, {{2, 4, 20, 3, 0, 0, 0}, {3, 3, 21, 0, 0xFFFF, 0, 0}});
    const std::size_t entry2 = 4 + 160, entry3 = 4 + 272;
    for (std::size_t len = 4; len <= v4.size(); ++len) {
      SCOPED_TRACE(len);
      ByteVec cut(v4.begin(), v4.begin() + static_cast<std::ptrdiff_t>(len));
      recut(cut, big);
      auto swatches = default_swatches();
      Cur cur(cut, big);
      ASSERT_TRUE(read_colour_record(cur, ColourLayout::V4, swatches));
      std::vector<SwatchColour> expected = default_swatches();
      // Entry 2 needs its own 108 bytes and entry 3's values (up to byte 22).
      if (len >= entry2 + 108 && len >= entry3 + 22)
        expected.push_back({std::nullopt, 20, 255, 0, 0});
      if (len >= entry3 + 108) expected.push_back({std::nullopt, 21, 255, 0, 0});
      EXPECT_EQ(swatches, expected);
    }
  }
}

}  // namespace
}  // namespace tarnvale::qxp::layout
