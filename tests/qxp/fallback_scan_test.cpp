/*
 * Tests the scan that recovers stories, font names and colour names from a document without
 * following its structure. parse_document checks the header first and returns its error, or else
 * returns the header with the results of the three scans. The scans are also called directly on
 * ScanFile data, where text is placed at exact offsets to probe the edges of each rule. Only the
 * story scan needs a header, because byte order decides how its text is decoded. The last tests
 * use real documents and every truncation of a generated one.
 */
#include "qxp/fallback_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "qxp/fallback_scan.h"  // twice: the include guard holds
#include "support/qxp_file.h"
#include "support/real_docs.h"
#include "support/scan_files.h"

namespace tarnvale::qxp {
namespace {

using tvtest::ByteVec;
using tvtest::ScanFile;
using Names = std::vector<std::string>;

// 27 bytes, 22 of them not white space.
constexpr const char* kSentence = "Six words make a short line";

// The tests overwrite big_endian on the returned header to switch the story scan between Mac OS
// Roman and Windows-1252 text.
QxpHeader mac_header() {
  QxpHeader h;
  h.version = {QxpVersion::kV31};
  h.raw_version = 0x3E;
  h.big_endian = true;
  return h;
}

// An error carries a kind and a version word. The word is 0 when the file is foreign or too short,
// and the raw value, here 0x2045, when the version is refused.
TEST(ParseDocument, HandsHeaderErrorsBackUnchanged) {
  ByteVec foreign = ScanFile().length(600).take();
  // Byte 2 belongs to the byte-order signature. The file is 600 bytes long, so its length cannot
  // be what fails.
  foreign[2] = 'X';
  tvtest::HeaderModel v8;
  v8.version_word = 0x2045;
  struct Case {
    const char* name;
    ByteVec bytes;
    HeaderError error;
  };
  const Case cases[] = {
      {"not a QuarkXPress file", foreign, {HeaderError::kNotQuarkXPress, 0}},
      {"400 bytes", ScanFile().length(400).take(), {HeaderError::kTooShort, 0}},
      {"version 8", tvtest::header_blocks(v8), {QxpVersion::kV6OrNewer, 0x2045}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DocumentResult r = parse_document(c.bytes);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.error);
  }
}

// 512 bytes is the shortest length that parses. Stories and colours are looked for from offset 512
// and fonts from 1024, so such a file leaves nothing to scan and the lists come back empty without
// an error.
TEST(ParseDocument, FileOfExactly512BytesGivesItsHeaderAndNothingElse) {
  const ByteVec bytes = ScanFile(false).length(512).take();
  const DocumentResult r = parse_document(bytes);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->header.version.code, QxpVersion::kV31);
  EXPECT_EQ(r->header.raw_version, 0x3E);
  EXPECT_FALSE(r->header.big_endian);
  EXPECT_FALSE(r->header.layout_ok);  // flag byte 0 in a Windows 3.1 file
  EXPECT_TRUE(r->stories.empty());
  EXPECT_TRUE(r->fonts.empty());
  EXPECT_TRUE(r->colours.empty());
}

// A round trip through the generated document: fonts, colours and stories must come back complete,
// in the order written and with nothing added, in both byte orders.
TEST(ParseDocument, FindsExactlyWhatTheWriterPlaced) {
  for (const bool mac : {true, false}) {
    SCOPED_TRACE(mac ? "Mac" : "Windows");
    tvtest::ScanDocModel model;
    model.big_endian = mac;
    model.fonts = {"Helvetica", "Times-Roman", "Futura-Bold", "ZapfDingbats"};
    model.colours = {"Cyan", "Registration", "Black"};
    // An apostrophe: 0xD5 in Mac OS Roman, 0xE9 (e acute) in Windows-1252.
    model.stories = {
        mac ? "Don\xD5t stop\tthe presses tonight.\r" : "Caf\xE9 au lait\tfor the night desk.\r",
        std::string(300, 'w') + "\rlong story over two blocks"};
    const tvtest::ScanDoc doc = tvtest::scan_document(model);
    // Fonts end at 1071, colours at 1095: the first story starts on the
    // block boundary past 1095 + 32.
    ASSERT_EQ(doc.story_offsets.size(), 2u);
    EXPECT_EQ(doc.story_offsets[0], 1280u);

    const DocumentResult r = parse_document(doc.bytes);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->header.big_endian, mac);
    // Text comes back as UTF-8, with carriage returns turned into newlines and tabs kept. The
    // single byte 0xD5 becomes the three bytes E2 80 99. The second story is longer than a
    // 256-byte block, yet it is one entry whose offset is that of its first byte.
    const std::vector<Story> stories = {
        {mac ? "Don\xE2\x80\x99t stop\tthe presses tonight.\n"
             : "Caf\xC3\xA9 au lait\tfor the night desk.\n",
         1280},
        {std::string(300, 'w') + "\nlong story over two blocks", doc.story_offsets[1]},
    };
    EXPECT_EQ(r->stories, stories);
    EXPECT_EQ(r->fonts, model.fonts);
    EXPECT_EQ(r->colours, model.colours);
  }
}

// A run counts as a story only if it starts on a multiple of 256, has at least 32 zero bytes on
// both sides and holds 20 or more characters that are not white space. Most rows break one of
// these rules by the smallest step.
TEST(ExtractStories, KeepsOnlyGuardedBlocksWithTwentyVisibleCharacters) {
  const std::string sentence = kSentence;
  // One past the sentence's last byte: 768 + 27 = 795. A file of end + 32 = 827 bytes therefore
  // has exactly 32 zeros behind the text, and one of 826 bytes has one too few.
  const std::size_t end = 768 + sentence.size();
  struct Case {
    const char* name;
    bool mac;
    ScanFile file;
    std::vector<Story> expected;
  };
  // In the row with 31 zeros the stray byte sits at 736, so only 737 to 767 are zero. An 0x8E cuts
  // its run after "caf", which leaves no zeros behind the first part and starts the rest off a
  // block boundary. In the last row 900 is no multiple of 256, so that sentence is dropped while
  // 512 and 1280 are kept.
  const Case cases[] = {
      {"on a block boundary with 32 zeros each side",
       true,
       ScanFile().put(768, sentence).length(end + 32),
       {{sentence, 768}}},
      {"two bytes past the boundary", true, ScanFile().put(770, sentence).length(end + 34), {}},
      {"31 zeros in front",
       true,
       ScanFile().put(768 - 32, "\x01").put(768, sentence).length(end + 32),
       {}},
      {"ends at the last byte of the file", true, ScanFile().put(768, sentence), {}},
      {"the file ends 31 bytes behind it",
       true,
       ScanFile().put(768, sentence).length(end + 31),
       {}},
      {"a stray byte 31 bytes behind it",
       true,
       ScanFile().put(768, sentence).put(end + 31, "\x01").length(end + 64),
       {}},
      {"19 letters between spaces and line breaks",
       true,
       ScanFile().put(768, "a b c d e f g h i\rj k l m\r\rn o p q r s").length(1024),
       {}},
      {"20 letters",
       true,
       ScanFile().put(768, "a b c d e f g h i\rj k l m\r\rn o p q r s t").length(1024),
       {{"a b c d e f g h i\nj k l m\n\nn o p q r s t", 768}}},
      {"a no-break space is white space (Windows)",
       false,
       ScanFile(false).put(768, "abcdefghijklmnopqrs\xA0").length(1024),
       {}},
      {"0xA0 is a dagger in Mac OS Roman",
       true,
       ScanFile().put(768, "abcdefghijklmnopqrs\xA0").length(1024),
       {{"abcdefghijklmnopqrs\xE2\x80\xA0", 768}}},
      {"0x8E ends a run in a Mac file",
       true,
       ScanFile().put(768, "caf\x8E au lait for the night desk").length(1024),
       {}},
      {"0x8E ends a run in a Windows file too",
       false,
       ScanFile(false).put(768, "caf\x8E au lait for the night desk").length(1024),
       {}},
      {"0xE9 is text in a Windows file",
       false,
       ScanFile(false).put(768, "caf\xE9 au lait for the night desk").length(1024),
       {{"caf\xC3\xA9 au lait for the night desk", 768}}},
      {"two stories and a run that starts inside a block",
       true,
       ScanFile()
           .put(512, sentence)
           .put(900, sentence)
           .put(1280, "Another story of enough letters.")
           .length(1536),
       {{sentence, 512}, {"Another story of enough letters.", 1280}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same byte can change the count: after 19 letters, 0xA0 is a twentieth visible character
    // in a Mac file but white space in a Windows one, so only the Mac run is long enough.
    QxpHeader h = mac_header();
    h.big_endian = c.mac;
    EXPECT_EQ(extract_stories(c.file.bytes(), h), c.expected);
  }
}

// The written list mixes good names with near misses. Padding spaces are trimmed and a repeated
// name is reported once, at its first position. Among those refused are names with inner spaces,
// an underscore, a leading, trailing or doubled hyphen, a small first letter or a digit at the
// end.
TEST(ExtractFonts, AcceptsOnlyNamesShapedLikeFontNames) {
  const std::string longest = "A" + std::string(61, 'b') + "C";  // 63 characters
  // 64 characters, one more than the longest name accepted. At the other end "Abcde" passes with
  // five and "Abcd" fails with four.
  const std::string too_long = "A" + std::string(62, 'b') + "C";
  const Names written = {"Helvetica",    "Times New Roman", "ITC-zapf",       "Arial-",
                         "A1234",        "A123B",           "Abcd",           "Times-Roman",
                         "Helvetica",    "  Palatino  ",    "Zapf--Dingbats", "-Courier",
                         "courier",      "Optima9",         "A12B3C",         "Frutiger_Bold",
                         "Gill-Sans-MT", longest,           too_long,         "Abcde"};
  const ByteVec bytes = ScanFile().names(1024, written).put(2000, "Red").length(2048).take();
  const Names expected = {"Helvetica",    "Times-Roman", "Palatino", "A12B3C",
                          "Gill-Sans-MT", longest,       "Abcde"};
  EXPECT_EQ(extract_fonts(bytes), expected);
}

// The region ends at the first whole colour name, compared with case and after trimming: "red"
// leaves it open, so "Futura" is still found, while " Red " closes it before "Bodoni". A colour
// name ahead of the region, such as "Black" at 700, leaves no fonts at all.
TEST(ExtractFonts, LooksOnlyBetweenOffset1024AndTheFirstColourName) {
  struct Case {
    const char* name;
    ScanFile file;
    Names expected;
  };
  // "Times-Roman" at 1018 puts "Roman" exactly at 1024. That tail has the shape of a font name,
  // but it is not taken because its run began before the region. "Helvetica-Bo" touches the end of
  // the data and is dropped, since the rest of the name may be missing.
  const Case cases[] = {
      {"a name between 512 and 1023",
       ScanFile().put(600, "Helvetica").put(1100, "Optima").length(1536),
       {"Optima"}},
      {"a name cut by offset 1024",
       ScanFile().put(1018, "Times-Roman").put(1100, "Optima").length(1536),
       {"Optima"}},
      {"names behind the word Red",
       ScanFile()
           .put(1100, "Optima")
           .put(1150, "red")
           .put(1200, "Futura")
           .put(1300, " Red ")
           .put(1400, "Bodoni")
           .length(1536),
       {"Optima", "Futura"}},
      {"a colour name before offset 1025",
       ScanFile().put(700, "Black").put(1100, "Optima").length(1536),
       {}},
      {"a name at the end of the file",
       ScanFile().put(1100, "Optima").put(1530, "Helvetica-Bo"),
       {"Optima"}},
      {"a colour name at the end of the file closes nothing",
       ScanFile().put(1100, "Optima").put(1200, "Futura").put(1533, "Red"),
       {"Optima", "Futura"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(extract_fonts(c.file.bytes()), c.expected);
  }
}

// 26 capitals times 12 small letters give 312 different names. The first 256 are kept, 21 full
// groups of 12 and 4 more, so the last one is "FontVd"; the rest are dropped without an error.
TEST(ExtractFonts, StopsAt256Names) {
  Names written;
  for (char a = 'A'; a <= 'Z'; ++a) {
    for (char b = 'a'; b <= 'l'; ++b) written.push_back(std::string("Font") + a + b);
  }
  ASSERT_EQ(written.size(), 312u);
  const ByteVec bytes = ScanFile().names(1024, written).length(4096).take();
  const Names expected(written.begin(), written.begin() + 256);
  EXPECT_EQ(extract_fonts(bytes), expected);
}

// A name has to fill its whole printable run once outer spaces are trimmed. Tabs and carriage
// returns end a run but spaces do not, so "Blue Green" is one run and matches nothing.
TEST(ExtractColours, TakesWholeStandardNamesOnceInOrderFirstSeen) {
  struct Case {
    const char* name;
    ScanFile file;
    Names expected;
  };
  // "xxGreen" at 510 has its "Green" exactly at 512, yet the run started earlier and is skipped as
  // a whole. "Magenta" at 1017 ends at 1024 with the data, so it is not known to be complete and
  // is left out.
  const Case cases[] = {
      {"Cyan twice, then Red",
       ScanFile().names(600, {"Cyan", "Cyan", "Red"}).length(1024),
       {"Cyan", "Red"}},
      {"spaces around, tabs between",
       ScanFile().put(600, " Blue \tYellow\t\tRegistration\r").length(1024),
       {"Blue", "Yellow", "Registration"}},
      {"wrong case and longer words",
       ScanFile().names(600, {"red", "RED", "Reds", "Black-", "Blue Green"}).length(1024),
       {}},
      {"a name in the header blocks", ScanFile().put(300, "White").length(1024), {}},
      {"a name cut by offset 512", ScanFile().put(510, "xxGreen").length(1024), {}},
      {"a name at the end of the file",
       ScanFile().put(600, "White").put(1017, "Magenta"),
       {"White"}},
      {"all nine",
       ScanFile()
           .names(600, {"Registration", "Yellow", "Magenta", "Cyan", "Blue", "Green", "Red",
                        "Black", "White", "Black"})
           .length(1024),
       {"Registration", "Yellow", "Magenta", "Cyan", "Blue", "Green", "Red", "Black", "White"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(extract_colours(c.file.bytes()), c.expected);
  }
}

TEST(ParseDocument, RealDocuments) {
  struct Case {
    const char* file;
    bool check_names;  // only the 3.x and 4.x files keep their tables in plain text
    Names fonts;
    Names colours;
  };
  // Both lists hold the same nine names. The order differs because the scan reports names as they
  // appear in each file, not in a fixed order.
  const Names nine_from_3_3 = {"Black", "Blue",         "Cyan",  "Green", "Magenta",
                               "Red",   "Registration", "White", "Yellow"};
  const Names nine_from_4 = {"White", "Black",   "Red",    "Green",       "Blue",
                             "Cyan",  "Magenta", "Yellow", "Registration"};
  const Case cases[] = {
      // The colour table starts at 0x366, so the font region is too short.
      {"Quark3.3-Singlepg.qxd", true, {}, nine_from_3_3},
      // Its font table lies at 0x419-0x480, the first colour name at 0x7A7.
      {"Quark4-SinglePage.qxd",
       true,
       {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
       nine_from_4},
      {"Quark5-SinglePage.qxd", false, {}, {}},
      {"Quark6.1-SinglePg.qxp", false, {}, {}},
      {"Quark8-SinglePg.qxp", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::optional<ByteVec> bytes = tvtest::read_real_doc(c.file);
    // A file that cannot be read fails the test and leaves it here, before bytes is dereferenced
    // below.
    ASSERT_TRUE(bytes) << "cannot read " << tvtest::real_doc_path(c.file);
    // parse_document refuses version 8, so the story scan is called directly with a header made
    // here. That lets it run on all five files.
    QxpHeader h = mac_header();
    h.big_endian = (*bytes)[2] == 'M';
    // Each has a single story, "Testing": too short for the scan.
    EXPECT_TRUE(extract_stories(*bytes, h).empty());
    if (!c.check_names) continue;
    const DocumentResult r = parse_document(*bytes);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->stories.empty());
    EXPECT_EQ(r->fonts, c.fonts);
    EXPECT_EQ(r->colours, c.colours);
  }
}

// Tests membership only: order and repeats are ignored, and an empty part is contained in
// anything.
bool contains_all(const Names& whole, const Names& part) {
  return std::all_of(part.begin(), part.end(), [&](const std::string& s) {
    return std::find(whole.begin(), whole.end(), s) != whole.end();
  });
}

// Cuts the document at each length from 0 up to and including its full size. The second story
// spans two blocks, so some cuts fall inside a story on either side of a block boundary.
TEST(ParseDocument, EveryTruncationStaysInsideTheData) {
  tvtest::ScanDocModel model;
  model.fonts = {"Helvetica", "Times-Roman", "Helvetica-BoldOblique"};
  model.colours = {"White", "Red", "Registration"};
  model.stories = {kSentence, std::string(280, 'x') + "\rend of the second story"};
  const ByteVec full = tvtest::scan_document(model).bytes;
  const DocumentResult whole = parse_document(full);
  ASSERT_TRUE(whole.ok());
  ASSERT_EQ(whole->stories.size(), 2u);

  for (std::size_t len = 0; len <= full.size(); ++len) {
    SCOPED_TRACE(len);
    // An exact-size heap copy, so that a read past the end trips the sanitizer.
    const ByteVec cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
    const DocumentResult r = parse_document(cut);
    if (len < 512) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().kind, HeaderError::kTooShort);
      // parse_document stops at the header for these lengths, so the story scan is called directly
      // with the whole file's header to exercise it on very short and empty data.
      EXPECT_TRUE(extract_stories(cut, whole->header).empty());
      continue;
    }
    ASSERT_TRUE(r.ok());
    // A cut never makes up anything: what is found is what the whole file has.
    for (const Story& s : r->stories) {
      // A cut inside a story, or inside the 32 zeros behind it, removes the guard it needs, so the
      // story disappears instead of coming back shortened.
      EXPECT_NE(std::find(whole->stories.begin(), whole->stories.end(), s), whole->stories.end());
    }
    EXPECT_TRUE(contains_all(whole->fonts, r->fonts));
    // The size has to be checked first and has to end the test on failure: the three-iterator
    // std::equal below would read past the whole file's list if the cut gave more colours.
    ASSERT_LE(r->colours.size(), whole->colours.size());
    // Colours are listed in file order, so a shorter file can only give a prefix of the full list.
    EXPECT_TRUE(std::equal(r->colours.begin(), r->colours.end(), whole->colours.begin()));
  }
}

}  // namespace
}  // namespace tarnvale::qxp
