/*
 * Checks how a story's text and formats are rebuilt from a file image and a story stream. The
 * stream holds a text table naming file blocks and byte counts, then a table of character runs and
 * one of paragraph runs; the text is gathered from the blocks, decoded and cut into segments. Most
 * tests hand a stream straight to parse_story_stream, while the last few start from a block number
 * and join the stream through the chain first. Byte order must agree between the file, the stream
 * and the parser, and it also selects the code page.
 */
#include "qxp/layout/story.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "qxp/chain.h"
#include "qxp/layout/story.h"  // twice: the include guard holds
#include "qxp/text.h"
#include "support/qxp_file.h"
#include "support/story_chain.h"

namespace tarnvale::qxp::layout {
namespace {

// The story whose chain starts at `block`, joined as the layout reader joins it.
std::optional<RecoveredStory> story_from_file(std::span<const std::uint8_t> file,
                                              std::uint32_t block, bool be,
                                              std::span<const CharFormat> chars,
                                              std::span<const ParaFormat> paras, bool v3) {
  const std::vector<std::uint8_t> stream = chain::chain(file, block, be);
  return parse_story_stream(file, stream, block, be, chars, paras, v3);
}

using tvtest::Bytes;
using tvtest::ByteVec;
using tvtest::QxpFile;
using tvtest::RunModel;
using tvtest::StoryModel;
using tvtest::StoryStreamModel;
using tvtest::TextRef;

const char* order_name(bool big_endian) { return big_endian ? "MM" : "II"; }

// The version word goes into the header, while the parser is told the layout by its own `v3`
// argument. A caller has to pick both from the same choice: 0x41 with false, 0x3F or 0x3E with
// true.
QxpFile file_for(bool big_endian, std::uint16_t version_word = 0x41) {
  tvtest::HeaderModel h;
  h.big_endian = big_endian;
  h.version_word = version_word;
  return QxpFile(h);
}

// A file whose block 5 (offsets 1024-1279) holds "abc...z" repeated.
ByteVec file_with_block5(bool big_endian) {
  QxpFile f = file_for(big_endian);
  std::uint8_t* p = f.block(5);
  // Blocks are 256 bytes and numbered from 1, so block 5 starts at (5 - 1) * 256 = 1024. The cycle
  // would go on with 'w' at index 256 (256 % 26 = 22); the 'X' that block 6 has there shows up in
  // a text that runs over.
  for (int i = 0; i < 256; ++i) p[i] = static_cast<std::uint8_t>('a' + i % 26);
  f.block(6)[0] = 'X';  // must never be read as part of block 5
  return f.take();
}

// The same cycle as in file_with_block5, so letters(n) equals the first n bytes of block 5 for n
// up to 256. letters(30) is the alphabet followed by "abcd".
std::string letters(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

// Formats made here differ in the font alone, so an equal format in a result shows which list
// entry a run picked. pf does the same with the left indent.
CharFormat cf(std::uint16_t font) { return CharFormat{10, font, 1, false, false}; }
ParaFormat pf(double indent) {
  ParaFormat p;
  p.left_indent = indent;
  return p;
}

std::string joined_text(const RecoveredStory& s) {
  std::string out;
  for (const StorySegment& seg : s.segments) out += seg.text;
  return out;
}

TEST(ParseStory, TextTableEntriesNameFileBlocks) {
  struct Case {
    const char* name;
    std::vector<TextRef> table;
    std::string text;
  };
  // Counts are capped at the 256 bytes of a block, so 300 gives 256. The rows with an unusable
  // block end in a good entry: its "abc" or "ab" shows that the parser goes on past the bad ones
  // instead of giving up.
  const Case cases[] = {
      {"(5, 300) gives the whole block", {{5, 300}}, letters(256)},
      {"(5, 10) gives its first 10 bytes", {{5, 10}}, letters(10)},
      {"(0, 50) gives nothing", {{0, 50}, {5, 3}}, "abc"},
      {"a block past the file gives nothing", {{0xFFFFFFFF, 10}, {40, 10}, {5, 2}}, "ab"},
  };
  for (bool be : {true, false}) {
    const ByteVec file = file_with_block5(be);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(order_name(be)) + ": " + c.name);
      StoryStreamModel m;
      m.text_table = c.table;
      const ByteVec stream = tvtest::story_stream(be, m);
      const auto story = parse_story_stream(file, stream, 9, be, {}, {}, false);
      ASSERT_TRUE(story.has_value());
      EXPECT_EQ(story->story_id, 9u);
      ASSERT_EQ(story->segments.size(), 1u);
      EXPECT_EQ(story->segments[0].text, c.text);
      EXPECT_FALSE(story->segments[0].char_format.has_value());
    }
  }
}

TEST(ParseStory, DamagedStreamOrTextTableGivesNoStory) {
  for (bool be : {true, false}) {
    SCOPED_TRACE(order_name(be));
    const ByteVec file = file_with_block5(be);
    // Two 32-bit words come before the text table, the second being its length, so a stream needs
    // at least 8 bytes.
    const ByteVec seven(7, 0);
    EXPECT_FALSE(parse_story_stream(file, seven, 1, be, {}, {}, false).has_value());

    // Text-table length 10 with only 9 bytes after offset 8.
    const ByteVec nine = Bytes(be).u32(0).u32(10).zeros(9).take();
    EXPECT_FALSE(parse_story_stream(file, nine, 1, be, {}, {}, false).has_value());

    // T = 7 fits, but the one 8-byte entry it starts is cut off by the end
    // of the stream.
    const ByteVec stream = Bytes(be).u32(0).u32(7).u32(5).u16(0).u8(4).take();
    EXPECT_FALSE(parse_story_stream(file, stream, 1, be, {}, {}, false).has_value());
  }
}

TEST(StoryTextSize, CountsWhatTheTableGathersWithoutGathering) {
  for (bool be : {true, false}) {
    SCOPED_TRACE(order_name(be));
    const ByteVec file = file_with_block5(be);
    StoryStreamModel m;
    // 256 + 10 + 0 + 0 (past the file) bytes.
    m.text_table = {{5, 300}, {5, 10}, {0, 50}, {0xFFFFFFFF, 10}};
    EXPECT_EQ(story_text_size(file, tvtest::story_stream(be, m), be, false), 266u);
    m.v3 = true;
    EXPECT_EQ(story_text_size(file, tvtest::story_stream(be, m), be, true), 266u);
    // The same damage that makes parse_story_stream return nothing must leave the size absent too,
    // not 0, so that it differs from the size of a story without text.
    const ByteVec cut = Bytes(be).u32(0).u32(7).u32(5).u16(0).u8(4).take();
    EXPECT_FALSE(story_text_size(file, cut, be, false).has_value());
    EXPECT_FALSE(story_text_size(file, ByteVec(7, 0), be, false).has_value());
  }
}

TEST(ParseStory, EntryStraddlingTheTableEndIsReadWhole) {
  for (bool be : {true, false}) {
    SCOPED_TRACE(order_name(be));
    const ByteVec file = file_with_block5(be);
    StoryStreamModel m;
    m.text_table = {{5, 4}, {5, 2}};
    // Eight bytes cover the first entry and the ninth starts the second, which is then read to its
    // end at 8 + 16 = 24. The character table is looked for there, not at 8 + 9 = 17; the format
    // in the result depends on it.
    m.text_table_length = 9;  // ends inside the second entry
    m.char_runs = {{0, 6}};
    const ByteVec stream = tvtest::story_stream(be, m);
    const CharFormat formats[] = {cf(3)};
    const auto story = parse_story_stream(file, stream, 1, be, formats, {}, false);
    ASSERT_TRUE(story.has_value());
    ASSERT_EQ(story->segments.size(), 1u);
    EXPECT_EQ(story->segments[0].text, "abcdab");
    EXPECT_EQ(story->segments[0].char_format, cf(3));
  }
}

TEST(ParseStory, TextTableEntryLimit) {
  const ByteVec file = file_with_block5(true);
  for (std::size_t entries : {std::size_t{65536}, std::size_t{65537}}) {
    SCOPED_TRACE(entries);
    StoryStreamModel m;
    // References to block 0 add no text, so the table takes 65536 * 8 = 524288 bytes while the
    // story is the one letter from the first entry. With one entry more the story is refused
    // outright, not cut to the limit.
    m.text_table.assign(entries, TextRef{0, 0});
    m.text_table.front() = {5, 1};
    const ByteVec stream = tvtest::story_stream(true, m);
    const auto story = parse_story_stream(file, stream, 1, true, {}, {}, false);
    ASSERT_EQ(story.has_value(), entries == 65536);
    if (story) {
      EXPECT_EQ(joined_text(*story), "a");
    }
  }
}

// In the tables below, an empty pair of braces in place of a format means the segment must have
// none.
struct SegmentExpectation {
  std::string text;
  std::optional<CharFormat> char_format;
  std::optional<ParaFormat> para_format;
};

void expect_segments(const RecoveredStory& story, const std::vector<SegmentExpectation>& want) {
  // ASSERT leaves this helper, not the calling test. It keeps the loop from indexing past the
  // shorter list when the counts differ.
  ASSERT_EQ(story.segments.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("segment " + std::to_string(i));
    EXPECT_EQ(story.segments[i].text, want[i].text);
    EXPECT_EQ(story.segments[i].char_format, want[i].char_format);
    EXPECT_EQ(story.segments[i].para_format, want[i].para_format);
  }
}

// A story stream over `text_len` bytes of block 5 with these runs.
ByteVec stream_with_runs(bool be, std::size_t text_len, const std::vector<RunModel>& char_runs,
                         const std::vector<RunModel>& para_runs) {
  StoryStreamModel m;
  // A single entry names block 5, so text_len can be at most 256. Zero leaves the table empty
  // instead of adding an entry of no bytes.
  if (text_len > 0) m.text_table = {{5, static_cast<std::uint32_t>(text_len)}};
  m.char_runs = char_runs;
  m.para_runs = para_runs;
  return tvtest::story_stream(be, m);
}

TEST(ParseStory, CutsSegmentsAlongCharacterRuns) {
  const CharFormat chars[] = {cf(10), cf(11)};
  const ParaFormat paras[] = {pf(0), pf(1), pf(2), pf(3)};
  struct Case {
    const char* name;
    std::size_t text_len;
    std::vector<RunModel> char_runs;
    std::vector<RunModel> para_runs;
    std::vector<SegmentExpectation> want;
  };
  // Each character run gives a segment, even next to one of equal format, until the text is used
  // up; text left over forms a tail without a character format. In the row where paragraph runs
  // stop early, {1, 0} covers nothing, {3, 3} covers bytes 0 to 2 and {9, 1} covers byte 3 with an
  // index past the list. So "ab" and "c" get pf(3), while "d" and the tail "ef" get none. In the
  // saturating row the lengths add up to more than 32 bits hold, yet the first run must simply
  // take the 12 bytes.
  const Case cases[] = {
      {"two runs and a tail",
       12,
       {{0, 5}, {1, 5}},
       {},
       {{"abcde", cf(10), {}}, {"fghij", cf(11), {}}, {"kl", {}, {}}}},
      {"runs longer than the text",
       12,
       {{1, 5}, {0, 100}, {1, 3}},
       {},
       {{"abcde", cf(11), {}}, {"fghijkl", cf(10), {}}}},
      {"saturating run lengths",
       12,
       {{1, 0xFFFFFFFF}, {0, 0xFFFFFFFF}},
       {},
       {{"abcdefghijkl", cf(11), {}}}},
      {"format index past the list", 6, {{2, 6}}, {}, {{"abcdef", {}, {}}}},
      {"paragraph format in force at each start",
       9,
       {{0, 3}, {1, 1}, {0, 5}},
       {{2, 4}, {3, 100}},
       {{"abc", cf(10), pf(2)}, {"d", cf(11), pf(2)}, {"efghi", cf(10), pf(3)}}},
      {"paragraph runs that stop early",
       6,
       {{0, 2}, {0, 1}, {0, 1}},
       {{1, 0}, {3, 3}, {9, 1}},
       {{"ab", cf(10), pf(3)}, {"c", cf(10), pf(3)}, {"d", cf(10), {}}, {"ef", {}, {}}}},
      {"no runs: one tail segment", 4, {}, {{1, 4}}, {{"abcd", {}, pf(1)}}},
      {"a zero-length run", 3, {{1, 0}, {0, 3}}, {}, {{"", cf(11), {}}, {"abc", cf(10), {}}}},
      {"no text at all", 0, {}, {}, {{"", {}, {}}}},
  };
  for (bool be : {true, false}) {
    const ByteVec file = file_with_block5(be);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(order_name(be)) + ": " + c.name);
      const ByteVec stream = stream_with_runs(be, c.text_len, c.char_runs, c.para_runs);
      const auto story = parse_story_stream(file, stream, 1, be, chars, paras, false);
      ASSERT_TRUE(story.has_value());
      expect_segments(*story, c.want);
    }
  }
}

// A paragraph format that changes inside a character run starts a segment
// of its own; formats past the list are all one "none".
TEST(ParseStory, AlsoCutsWhereTheParagraphFormatChanges) {
  const CharFormat chars[] = {cf(10), cf(11)};
  const ParaFormat paras[] = {pf(0), pf(1), pf(2), pf(3)};
  struct Case {
    const char* name;
    std::vector<RunModel> char_runs;
    std::vector<RunModel> para_runs;
    std::vector<SegmentExpectation> want;
  };
  // Cuts fall where the value of the paragraph format changes, not at each run boundary. Runs {1,
  // 4}, {7, 2}, {9, 2}, {2, 4} have boundaries at 4, 6 and 8, but 7 and 9 both mean no format, so
  // nothing is cut at 6 and "efgh" stays whole. In the tail row the character run ends at 3 and
  // the first paragraph run at 6, which splits the tail into "def" and "ghijkl". An empty
  // character run takes the paragraph format in force at its offset, pf(2) at offset 2.
  const Case cases[] = {
      {"three paragraphs in one character run",
       {{0, 12}},
       {{1, 4}, {2, 4}, {3, 4}},
       {{"abcd", cf(10), pf(1)}, {"efgh", cf(10), pf(2)}, {"ijkl", cf(10), pf(3)}}},
      {"equal formats do not cut",
       {{0, 12}},
       {{1, 4}, {1, 4}, {2, 4}},
       {{"abcdefgh", cf(10), pf(1)}, {"ijkl", cf(10), pf(2)}}},
      {"indexes past the list are one value",
       {{0, 12}},
       {{1, 4}, {7, 2}, {9, 2}, {2, 4}},
       {{"abcd", cf(10), pf(1)}, {"efgh", cf(10), {}}, {"ijkl", cf(10), pf(2)}}},
      {"from formatted to unformatted where the runs stop",
       {{0, 12}},
       {{1, 5}},
       {{"abcde", cf(10), pf(1)}, {"fghijkl", cf(10), {}}}},
      {"an unformatted last run cuts nothing at its end",
       {{0, 12}},
       {{1, 5}, {9, 2}},
       {{"abcde", cf(10), pf(1)}, {"fghijkl", cf(10), {}}}},
      {"runs reaching the text end or past it cut nothing there",
       {{0, 12}},
       {{1, 6}, {2, 100}},
       {{"abcdef", cf(10), pf(1)}, {"ghijkl", cf(10), pf(2)}}},
      {"runs after the text end cut nothing",
       {{0, 12}},
       {{1, 6}, {2, 6}, {1, 1}, {3, 1}, {2, 0xFFFFFFFF}, {1, 1}},
       {{"abcdef", cf(10), pf(1)}, {"ghijkl", cf(10), pf(2)}}},
      {"a zero-length run is in force nowhere",
       {{0, 12}},
       {{1, 4}, {2, 0}, {1, 8}},
       {{"abcdefghijkl", cf(10), pf(1)}}},
      {"a change where a character run starts is one cut",
       {{0, 4}, {1, 8}},
       {{1, 4}, {2, 8}},
       {{"abcd", cf(10), pf(1)}, {"efghijkl", cf(11), pf(2)}}},
      {"the tail is cut too",
       {{0, 3}},
       {{1, 6}, {2, 6}},
       {{"abc", cf(10), pf(1)}, {"def", {}, pf(1)}, {"ghijkl", {}, pf(2)}}},
      {"no character runs", {}, {{2, 2}, {3, 10}}, {{"ab", {}, pf(2)}, {"cdefghijkl", {}, pf(3)}}},
      {"a zero-length character run stays one empty segment",
       {{1, 2}, {0, 0}, {1, 10}},
       {{1, 2}, {2, 10}},
       {{"ab", cf(11), pf(1)}, {"", cf(10), pf(2)}, {"cdefghijkl", cf(11), pf(2)}}},
  };
  for (bool be : {true, false}) {
    const ByteVec file = file_with_block5(be);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(order_name(be)) + ": " + c.name);
      const ByteVec stream = stream_with_runs(be, 12, c.char_runs, c.para_runs);
      const auto story = parse_story_stream(file, stream, 1, be, chars, paras, false);
      ASSERT_TRUE(story.has_value());
      expect_segments(*story, c.want);
      // With no paragraph formats (as in 3.1/3.3) every index is "none":
      // the segments are those of the character runs alone.
      const auto runs_alone = parse_story_stream(file, stream_with_runs(be, 12, c.char_runs, {}), 1,
                                                 be, chars, paras, false);
      // Compares whole stories: the same paragraph runs with an empty format list must cut
      // nowhere. The row with three paragraphs in one character run then gives the single segment
      // "abcdefghijkl".
      EXPECT_EQ(parse_story_stream(file, stream, 1, be, chars, {}, false), runs_alone);
    }
  }
}

// Every byte decodes on its own, so a cut between any two bytes keeps the
// text: cut after each byte of text in both code pages.
TEST(ParseStory, ParagraphCutsKeepTheTextByteForByte) {
  const std::vector<std::uint8_t> raw = {'a', 0xD5, 0x0D, 0xE9, 0x8E, 0x00, 0x0D, 0x80, 'z', 0xFF};
  const ParaFormat paras[] = {pf(0), pf(1)};
  for (bool be : {true, false}) {
    SCOPED_TRACE(order_name(be));
    QxpFile f = file_for(be);
    std::copy(raw.begin(), raw.end(), f.block(5));
    const ByteVec file = f.take();
    StoryStreamModel m;
    m.text_table = {{5, static_cast<std::uint32_t>(raw.size())}};
    m.char_runs = {{0, static_cast<std::uint32_t>(raw.size())}};
    // Formats 0 and 1 alternate in runs of one byte, so the single character run of 10 bytes is
    // cut at all nine inner positions.
    for (std::uint32_t i = 0; i < raw.size(); ++i) m.para_runs.push_back({i % 2, 1});
    const CharFormat chars[] = {cf(10)};
    const auto story =
        parse_story_stream(file, tvtest::story_stream(be, m), 1, be, chars, paras, false);
    ASSERT_TRUE(story.has_value());
    ASSERT_EQ(story->segments.size(), raw.size());
    EXPECT_EQ(joined_text(*story), decode_text(raw, be));
    for (std::size_t i = 0; i < raw.size(); ++i) {
      EXPECT_EQ(story->segments[i].text, decode_text(std::span(&raw[i], 1), be)) << "byte " << i;
      EXPECT_EQ(story->segments[i].para_format, pf(static_cast<double>(i % 2)));
    }
  }
}

TEST(ParseStory, RunTableSlackIsNotSkipped) {
  // A character table whose length word says 6 holds no 8-byte entry, so
  // the paragraph table's length is the very next word.
  for (bool be : {true, false}) {
    SCOPED_TRACE(order_name(be));
    const ByteVec file = file_with_block5(be);
    Bytes b(be);
    b.u32(0).u32(8).u32(5).u32(4);  // text: "abcd"
    // Run tables round down to whole entries, unlike the text table, whose last entry is read
    // whole. This word is at offset 16, so the paragraph table's length is read at 20; skipping 6
    // bytes first would put the reader at 26, inside the run that starts at 24.
    b.u32(6);                       // character runs: none
    b.u32(8).u32(1).u32(100);       // paragraph runs: format 1
    const ByteVec stream = b.take();
    const ParaFormat paras[] = {pf(0), pf(1)};
    const auto story = parse_story_stream(file, stream, 1, be, {}, paras, false);
    ASSERT_TRUE(story.has_value());
    expect_segments(*story, {{"abcd", {}, pf(1)}});
  }
}

TEST(ParseStory, CharacterTableLongerThanTheStreamIsCut) {
  for (bool be : {true, false}) {
    SCOPED_TRACE(order_name(be));
    const ByteVec file = file_with_block5(be);
    StoryStreamModel m;
    m.text_table = {{5, 6}};
    m.char_runs = {{0, 2}, {1, 2}};
    m.char_table_length = 1000;
    m.para_runs = {};
    ByteVec stream = tvtest::story_stream(be, m);
    // An empty paragraph table is just its length word. Cutting that to 3 bytes leaves 16 + 3 = 19
    // bytes after the character table's length word, which says 1000; two whole entries fit and
    // the rest is ignored.
    stream.resize(stream.size() - 4 + 3);  // no paragraph table, 3 stray bytes
    const CharFormat chars[] = {cf(10), cf(11)};
    const auto story = parse_story_stream(file, stream, 1, be, chars, {}, false);
    ASSERT_TRUE(story.has_value());
    expect_segments(*story, {{"ab", cf(10), {}}, {"cd", cf(11), {}}, {"ef", {}, {}}});
  }
}

TEST(ParseStory, ThroughTheChainIn4xAnd3x) {
  // 0xD5 is a right single quote in Mac OS Roman and O-tilde in Windows-1252.
  ByteVec text;
  for (char ch : std::string("It")) text.push_back(static_cast<std::uint8_t>(ch));
  text.push_back(0xD5);
  for (char ch : std::string("s a story.\rSecond paragraph ")) {
    text.push_back(static_cast<std::uint8_t>(ch));
  }
  const std::size_t filler = 600 - text.size();
  for (std::size_t i = 0; i < filler; ++i) text.push_back(static_cast<std::uint8_t>('x'));

  const CharFormat chars[] = {cf(20), cf(21)};
  const ParaFormat paras[] = {pf(4), pf(8)};
  for (bool be : {true, false}) {
    for (bool v3 : {false, true}) {
      for (bool multi : {false, true}) {
        SCOPED_TRACE(std::string(order_name(be)) + (v3 ? " 3.x" : " 4.x") +
                     (multi ? " multi-block" : " single blocks"));
        QxpFile f = file_for(be, v3 ? 0x3F : 0x41);
        StoryModel m;
        m.v3 = v3;
        m.text = text;
        m.bytes_per_block = 100;
        m.char_runs = {{1, 15}, {0, 585}};
        m.para_runs = {{0, 15}, {1, 585}};
        m.multi_block_stream = multi;
        // A story stream longer than one block: 6 text entries plus padding
        // runs that take the stream past 252 bytes.
        for (int i = 0; i < 40; ++i) m.para_runs.push_back({0, 0});
        const std::uint32_t id = tvtest::add_story(f, m);
        const ByteVec file = f.take();

        const auto story = story_from_file(
            file, id, be, chars,
            v3 ? std::span<const ParaFormat>{} : std::span<const ParaFormat>(paras), v3);
        ASSERT_TRUE(story.has_value());
        EXPECT_EQ(story->story_id, id);
        const std::string quote = be ? "\xE2\x80\x99" : "\xC3\x95";
        const std::optional<ParaFormat> first_para = v3 ? std::nullopt : std::optional(pf(4));
        const std::optional<ParaFormat> second_para = v3 ? std::nullopt : std::optional(pf(8));
        // Runs count raw bytes, before decoding: the first 15 reach through the "S" after the
        // 0x0D, though they decode to 17 bytes of UTF-8 with the Mac quote and to 16 with the
        // Windows character. The 0x0D comes out as a newline.
        expect_segments(*story,
                        {{"It" + quote + "s a story.\nS", cf(21), first_para},
                         {"econd paragraph " + std::string(filler, 'x'), cf(20), second_para}});
      }
    }
  }
}

TEST(ParseStory, MissingChainGivesNoStory) {
  QxpFile f = file_for(true);
  f.block(4);
  const ByteVec file = f.take();
  // Block 0 names no chain and block 99 is past the end. Both must give no story, unlike a valid
  // stream without text, which gives one empty segment.
  EXPECT_FALSE(story_from_file(file, 0, true, {}, {}, false).has_value());
  EXPECT_FALSE(story_from_file(file, 99, true, {}, {}, false).has_value());
}

// Every cut of the story stream and of the file must stay inside its bytes
// (run under the asan preset); the text never comes back altered, only
// shorter or without formats.
TEST(ParseStory, TruncatedStreamsAndFilesStayInBounds) {
  for (bool be : {true, false}) {
    for (bool v3 : {false, true}) {
      SCOPED_TRACE(std::string(order_name(be)) + (v3 ? " 3.x" : " 4.x"));
      QxpFile f = file_for(be, v3 ? 0x3E : 0x41);
      StoryModel m;
      m.v3 = v3;
      for (char ch : letters(300)) m.text.push_back(static_cast<std::uint8_t>(ch));
      m.bytes_per_block = 120;
      m.char_runs = {{0, 100}, {1, 150}, {0, 50}};
      m.para_runs = {{1, 120}, {0, 180}};
      const std::uint32_t id = tvtest::add_story(f, m);
      const ByteVec full = f.take();
      const CharFormat chars[] = {cf(1), cf(2)};
      const ParaFormat paras[] = {pf(1), pf(2)};
      const std::span<const ParaFormat> para_list =
          v3 ? std::span<const ParaFormat>{} : std::span<const ParaFormat>(paras);

      const std::size_t entry = v3 ? 6 : 8;
      const std::size_t table_end = 8 + 3 * entry;  // three text entries
      StoryStreamModel sm;
      sm.v3 = v3;
      sm.text_table = {{3, 120}, {4, 120}, {5, 60}};  // where add_story put the text
      sm.char_runs = m.char_runs;
      sm.para_runs = m.para_runs;
      const ByteVec stream_full = tvtest::story_stream(be, sm);
      // Pins the layout that the cut lengths below rely on: 32 + 28 + 20 = 80 bytes in 4.x and 26
      // + 22 + 16 = 64 in 3.x.
      ASSERT_EQ(stream_full.size(), table_end + (4 + 3 * entry) + (4 + 2 * entry));
      for (std::size_t n = 0; n <= stream_full.size(); ++n) {
        SCOPED_TRACE("stream bytes " + std::to_string(n));
        const ByteVec cut(stream_full.begin(),
                          stream_full.begin() + static_cast<std::ptrdiff_t>(n));
        const auto story = parse_story_stream(full, cut, id, be, chars, para_list, v3);
        // Losing part of the text table loses the story. A cut after it, from 32 bytes in 4.x or
        // 26 in 3.x, costs formats at most, so the text must still be complete.
        ASSERT_EQ(story.has_value(), n >= table_end);
        if (story) {
          EXPECT_EQ(joined_text(*story), letters(300));
        }
      }

      for (std::size_t n = 0; n <= full.size(); ++n) {
        const ByteVec cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        const auto story = story_from_file(cut, id, be, chars, para_list, v3);
        // No story is an accepted result here, since the cut may have removed the chain. Text that
        // does come back must be a prefix of the original; if it were longer than 300 letters,
        // substr would still stop at 300 and the comparison would fail.
        if (story) {
          const std::string text = joined_text(*story);
          ASSERT_EQ(text, letters(300).substr(0, text.size())) << "file bytes " << n;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tarnvale::qxp::layout
