/*
 * Checks the parsers for character formats, paragraph formats and tab stops against records made
 * by the test-support writers or by hand. A record is a 4-byte length and a body. The format
 * parsers read as many whole entries as the body holds and step over the remainder, while the
 * tab-stop parser only moves the cursor past its data. A body with no whole entry is valid and
 * gives an empty list; a record cut short gives no result at all.
 */
#include "qxp/layout/v4/formats.h"

#include <gtest/gtest.h>

#include "qxp/layout/tab_stops.h"
#include "qxp/layout/v4/formats.h"  // twice: the include guard holds
#include "support/format_records.h"

namespace tarnvale::qxp::layout {
namespace {

using tvtest::Bytes;
using tvtest::ByteVec;
using tvtest::CharFormatModel;
using tvtest::ParaFormatModel;

const char* order_name(bool big_endian) { return big_endian ? "MM" : "II"; }

TEST(CharFormats, ReadsWholeEntriesAndIgnoresTheRest) {
  for (bool be : {true, false}) {
    SCOPED_TRACE(order_name(be));
    // L = 100: one 64-byte entry, 36 bytes of slack.
    ByteVec rec = tvtest::char_format_record(be, {{0x0102, 0x0001, 9.5, 0x0304}}, 36);
    ASSERT_EQ(rec.size(), 104u);
    // A byte behind the record shows that the cursor stops at the stated length, 4 + 100, and not
    // at the end of the stream.
    rec.push_back(0x77);
    Cur cur(rec, be);
    const auto formats = parse_char_formats(cur);
    ASSERT_TRUE(formats.has_value());
    ASSERT_EQ(formats->size(), 1u);
    EXPECT_EQ((*formats)[0], (CharFormat{9.5, 0x0102, 0x0304, true, false}));
    EXPECT_EQ(cur.pos(), 104u);

    // A zero length is a valid record with no formats, so the result is an empty list and only the
    // length is consumed.
    const ByteVec empty = Bytes(be).u32(0).u8(0x77).take();
    Cur cur0(empty, be);
    const auto none = parse_char_formats(cur0);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(cur0.pos(), 4u);
  }
}

// The style is a 16-bit value at entry offset 10. Its low-order byte is byte 11 in big-endian
// files and byte 10 in little-endian ones, so the same two bytes can mean different styles.
TEST(CharFormats, StyleComesFromTheLowOrderByteOnly) {
  struct Case {
    const char* name;
    std::uint8_t byte10;
    std::uint8_t byte11;
    bool big_endian;
    bool bold;
    bool italic;
  };
  const Case cases[] = {
      {"Mac 00 03", 0x00, 0x03, true, true, true},
      {"Mac 00 01", 0x00, 0x01, true, true, false},
      {"Mac 00 02", 0x00, 0x02, true, false, true},
      {"Mac 03 00", 0x03, 0x00, true, false, false},
      {"Mac 00 FC: other bits", 0x00, 0xFC, true, false, false},
      {"Windows 03 00", 0x03, 0x00, false, true, true},
      {"Windows 00 03", 0x00, 0x03, false, false, false},
      {"Windows 01 FF", 0x01, 0xFF, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteVec rec = tvtest::char_format_record(c.big_endian, {CharFormatModel{}});
    // The 4 skips the record's length field; 10 and 11 are offsets inside the entry.
    rec[4 + 10] = c.byte10;
    rec[4 + 11] = c.byte11;
    Cur cur(rec, c.big_endian);
    const auto formats = parse_char_formats(cur);
    ASSERT_TRUE(formats.has_value());
    ASSERT_EQ(formats->size(), 1u);
    EXPECT_EQ((*formats)[0].bold, c.bold);
    EXPECT_EQ((*formats)[0].italic, c.italic);
  }
}

TEST(CharFormats, ByteOrderOfEveryField) {
  // Font id 0x0102 at 8, size 0x000C8000 (12.5) at 12, colour 0x0005 at 20.
  ByteVec entry(64, 0);
  // Covers offsets 8 to 15. The zeros at 10 and 11 are the style, so neither bold nor italic is
  // expected in either byte order.
  const std::uint8_t mac[] = {0x01, 0x02, 0x00, 0x00, 0x00, 0x0C, 0x80, 0x00};
  std::copy(std::begin(mac), std::end(mac), entry.begin() + 8);
  entry[20] = 0x00;
  entry[21] = 0x05;
  const ByteVec rec = Bytes(true).record(entry).take();
  Cur cur(rec, true);
  const auto f = parse_char_formats(cur);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ((*f)[0], (CharFormat{12.5, 0x0102, 5, false, false}));

  // The same bytes in a Windows file: 0x0201, 0x00800C00 / 65536, 0x0500.
  const ByteVec rec_le = Bytes(false).record(entry).take();
  Cur cur_le(rec_le, false);
  const auto g = parse_char_formats(cur_le);
  ASSERT_TRUE(g.has_value());
  // The size is 128.046875, which a double holds exactly, so the comparison needs no tolerance.
  EXPECT_EQ((*g)[0], (CharFormat{0x00800C00 / 65536.0, 0x0201, 0x0500, false, false}));
}

TEST(CharFormats, RecordPastTheStreamIsAbsent) {
  for (bool be : {true, false}) {
    SCOPED_TRACE(order_name(be));
    ByteVec rec = tvtest::char_format_record(be, {CharFormatModel{}, CharFormatModel{}});
    // The first entry is still complete, but a record that does not fit gives no list, not a
    // shorter one.
    rec.pop_back();
    Cur cur(rec, be);
    EXPECT_FALSE(parse_char_formats(cur).has_value());
  }
}

TEST(ParaFormats, ValueRules) {
  struct Case {
    const char* name;
    // The stored model and ParaFormat order their fields differently: stored 1, 2, 3, 14 is
    // expected as 14, 1, 3, 2.
    ParaFormatModel stored;
    ParaFormat expected;
  };
  // Whether leading is present is decided on the stored value, before sizes of 10000 and more
  // become 0. That is why 12000 gives a present 0.0, while a stored 0 gives no leading. Alignments
  // above 4 are absent.
  const Case cases[] = {
      {"every field in its slot",
       {1, 2, 3, 14, 5, 6, 1},
       {14.0, 1, 3, 2, 5, 6, ParagraphAlignment::Centre}},
      {"leading 0 is absent", {0, 0, 0, 0, 0, 0, 0}, {{}, 0, 0, 0, 0, 0, ParagraphAlignment::Left}},
      {"leading 0.005 is absent",
       {0, 0, 0, 0.005, 0, 0, 2},
       {{}, 0, 0, 0, 0, 0, ParagraphAlignment::Right}},
      {"negative leading is absent",
       {0, 0, 0, -12, 0, 0, 3},
       {{}, 0, 0, 0, 0, 0, ParagraphAlignment::Justified}},
      {"leading 12000 is present as 0",
       {0, 0, 0, 12000, 0, 0, 4},
       {0.0, 0, 0, 0, 0, 0, ParagraphAlignment::ForcedJustified}},
      {"10000 becomes 0, -9999.5 stays",
       {10000, -9999.5, -10000, 12, 10000.5, -9999.5, 5},
       {12.0, 0, 0, -9999.5, 0, -9999.5, std::nullopt}},
      {"alignment 200 is absent", {0, 0, 0, 0, 0, 0, 200}, {{}, 0, 0, 0, 0, 0, std::nullopt}},
  };
  for (bool be : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(order_name(be)) + ": " + c.name);
      const ByteVec rec = tvtest::para_format_record(be, {c.stored});
      Cur cur(rec, be);
      const auto formats = parse_para_formats(cur);
      ASSERT_TRUE(formats.has_value());
      ASSERT_EQ(formats->size(), 1u);
      EXPECT_EQ((*formats)[0], c.expected);
      EXPECT_EQ(cur.pos(), rec.size());
    }
  }
}

TEST(ParaFormats, EntryCountIsWholeEntries) {
  for (bool be : {true, false}) {
    SCOPED_TRACE(order_name(be));
    ParaFormatModel a;
    // Each entry sets a different field, so reading the second one at a wrong offset would lose
    // its alignment.
    a.left_indent = 7;
    ParaFormatModel b;
    b.alignment = 3;
    // Entries are 256 bytes, so 255 bytes of slack is the longest remainder that must not count as
    // a third entry.
    const ByteVec rec = tvtest::para_format_record(be, {a, b}, 255);
    Cur cur(rec, be);
    const auto formats = parse_para_formats(cur);
    ASSERT_TRUE(formats.has_value());
    ASSERT_EQ(formats->size(), 2u);
    EXPECT_EQ((*formats)[0].left_indent, 7.0);
    EXPECT_EQ((*formats)[1].alignment, ParagraphAlignment::Justified);
    EXPECT_EQ(cur.pos(), 4u + 512u + 255u);

    ByteVec short_rec = Bytes(be).record(ByteVec(255, 0)).take();
    Cur cur_short(short_rec, be);
    const auto none = parse_para_formats(cur_short);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
  }
}

// The record body holds one 8-byte entry for each tab list, and behind the record each list has a
// block of 4 bytes plus 8 for each stop. The parser has to step over both parts.
TEST(TabStops, SkipsTheRecordAndTheBlocksBehindIt) {
  struct Case {
    const char* name;
    ByteVec stream;
    bool ok;
    std::size_t pos;  // where the cursor must stand on success
  };
  for (bool be : {true, false}) {
    // Trailing bytes let a skip that goes too far succeed and show up as a wrong position. The
    // streams that are meant to end early are built without them.
    auto marker = [&](ByteVec v) {
      v.insert(v.end(), {0x77, 0x77, 0x77, 0x77});
      return v;
    };
    // 7-byte body: no entries, nothing behind it is skipped.
    const ByteVec seven = marker(Bytes(be).record(ByteVec(7, 0xFF)).take());
    // Counts 2 and 0: a 16-byte record, then 4 + 16 and 4 bytes.
    const ByteVec two = marker(tvtest::tab_stop_record(be, {{2, 0}}));
    // The body is 8 + 7 = 15 bytes and holds one entry. The single block behind it takes 4 + 8 =
    // 12.
    const ByteVec slack = marker(tvtest::tab_stop_record(be, {{1}, 7}));
    // 4096 stops is the largest count accepted. The next stream has 4097 in its second entry, so
    // the limit must be checked for later entries too.
    const ByteVec max_count = marker(tvtest::tab_stop_record(be, {{4096}}));
    const ByteVec too_many = marker(tvtest::tab_stop_record(be, {{0, 4097}}));
    ByteVec blocks_short = tvtest::tab_stop_record(be, {{2, 0}});
    // The missing byte belongs to the block of the empty list: even a count of 0 needs its 4
    // bytes.
    blocks_short.pop_back();
    const Case cases[] = {
        {"seven-byte body", seven, true, 11},
        {"counts 2 and 0", two, true, 4 + 16 + 24},
        {"slack after one entry", slack, true, 4 + 15 + 12},
        {"4096 stops", max_count, true, 4 + 8 + 4 + 8 * 4096},
        {"4097 stops", too_many, false, 0},
        {"blocks past the stream", blocks_short, false, 0},
        {"record past the stream", Bytes(be).u32(9).zeros(8).take(), false, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(order_name(be)) + ": " + c.name);
      Cur cur(c.stream, be);
      EXPECT_EQ(parse_tab_stops(cur), c.ok);
      // After a failure the cursor position is not checked, so the 0 in those cases is only a
      // filler.
      if (c.ok) {
        EXPECT_EQ(cur.pos(), c.pos);
      }
    }
  }
}

}  // namespace
}  // namespace tarnvale::qxp::layout
