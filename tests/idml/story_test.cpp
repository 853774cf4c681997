/*
 * Compares the XML that story_xml() gives for a story with the expected text, line by line. Apart
 * from the byte-for-byte example, the story tests go through body_of(), which writes the segments
 * as story 7 and cuts off the fixed lines around them. with_fonts() supplies the fonts and
 * swatches that segments refer to by id; one test instead parses a generated document and sends
 * its segments down the same path. The last test covers stories_to_write(), which picks the
 * stories for given pages.
 */
#include "idml/story.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idml/story.h"  // twice: the include guard holds
#include "package_view.h"
#include "qxp/layout/parse_layout.h"
#include "support/paragraph_doc.h"
#include "support/rich_layout.h"

namespace tarnvale::idml {
namespace {

namespace lm = qxp::layout;
using tvtest::char_format;
using tvtest::kDecl;
using tvtest::kNs;
using tvtest::lines_of;
using tvtest::segment;

// The opening tag of a paragraph whose format writes no attributes. Tests that expect some start
// from the same text without the closing ">" and append to it.
const std::string kPara =
    R"(<ParagraphStyleRange AppliedParagraphStyle="ParagraphStyle/$ID/NormalParagraphStyle">)";
const std::string kChar =
    R"(<CharacterStyleRange AppliedCharacterStyle="CharacterStyle/$ID/[No character style]">)";
// The range and font of char_format(9, 5, …) in with_fonts().
const std::string kCourierRange =
    R"(<CharacterStyleRange AppliedCharacterStyle="CharacterStyle/$ID/[No character style]" PointSize="9">)";
const std::string kCourier =
    R"(<Properties><AppliedFont type="string">Courier</AppliedFont></Properties>)";

lm::LayoutDocument with_fonts() {
  lm::LayoutDocument doc;
  // Id 4 is there twice so that the first entry must win, -1 is what the 16-bit id 0xFFFF has to
  // find, and the "&" must come out escaped. No entry has id 6, which the failed lookup relies on.
  doc.fonts = {{4, "Times"}, {5, "Courier"}, {4, "Not me"}, {-1, "Symbol & Co"}};
  doc.colours = tvtest::default_swatches();
  return doc;
}

// Segments and the body of the story part they give.
struct BodyCase {
  const char* name;
  std::vector<lm::StorySegment> segments;
  std::vector<std::string> body;
};

// The body of the story part: the lines between StoryPreference and </Story>.
std::vector<std::string> body_of(const lm::LayoutDocument& doc,
                                 std::vector<lm::StorySegment> segments) {
  const std::vector<std::string> lines =
      lines_of(story_xml(tvtest::story(7, std::move(segments)), doc));
  // Four lines come before the body and two after it. With fewer than six in all, begin() + 4
  // would lie past end() - 2 and the range would be invalid, so a marker that matches no expected
  // body is returned. Exactly six lines give an empty body, as for a story with no segments.
  if (lines.size() < 6) return {"<short part>"};
  return std::vector<std::string>(lines.begin() + 4, lines.end() - 2);
}

TEST(StoryPart, WorkedExampleByteForByte) {
  lm::LayoutDocument doc = with_fonts();
  const std::string character =
      R"(<CharacterStyleRange AppliedCharacterStyle="CharacterStyle/$ID/[No character style]" PointSize="12" FillColor="Color/u1" FontStyle="Bold">)";
  const std::string font =
      R"(<Properties><AppliedFont type="string">Times</AppliedFont></Properties>)";
  // The line feed splits the one segment into two paragraphs. It is written as a Br inside the
  // range it ends, then both ranges close, and the second paragraph opens with the character range
  // and the font repeated.
  EXPECT_EQ(
      lines_of(
          story_xml(tvtest::story(7, {segment("Hello\nWorld", char_format(12, 4, 1, true))}), doc)),
      (std::vector<std::string>{
          kDecl,
          R"(<idPkg:Story xmlns:idPkg=")" + kNs + R"(" DOMVersion="8.0">)",
          R"(<Story Self="st7" AppliedTOCStyle="n" TrackChanges="false" StoryTitle="$ID/" AppliedNamedGrid="n">)",
          R"(<StoryPreference OpticalMarginAlignment="false" OpticalMarginSize="12" FrameType="TextFrameType" StoryOrientation="Horizontal" StoryDirection="LeftToRightDirection" />)",
          kPara,
          character,
          font,
          "<Content>Hello</Content>",
          "<Br />",
          "</CharacterStyleRange>",
          "</ParagraphStyleRange>",
          kPara,
          character,
          font,
          "<Content>World</Content>",
          "</CharacterStyleRange>",
          "</ParagraphStyleRange>",
          "</Story>",
          "</idPkg:Story>",
      }));
  EXPECT_EQ(story_entry_name(7), "Stories/Story_st7.xml");
}

TEST(StoryPart, ParagraphsAndCharacterRanges) {
  const lm::LayoutDocument doc = with_fonts();
  // A line feed ends a paragraph, a change of segment only a character range. So "a\n\nb" gives
  // three paragraphs, the middle one with a Br and no Content, while the segments "a" and "b" give
  // two ranges in one paragraph. An empty piece at the end of the story still opens its ranges:
  // "One\n" ends with a paragraph that has neither Content nor Br.
  const BodyCase cases[] = {
      {"no segments", {}, {}},
      {"text ending in a line feed leaves an empty range open",
       {segment("One\n")},
       {kPara, kChar, "<Content>One</Content>", "<Br />", "</CharacterStyleRange>",
        "</ParagraphStyleRange>", kPara, kChar, "</CharacterStyleRange>",
        "</ParagraphStyleRange>"}},
      {"empty segment still writes its range and font",
       {segment("", char_format(9, 5, 200))},
       {kPara, kCourierRange, kCourier, "</CharacterStyleRange>", "</ParagraphStyleRange>"}},
      {"two runs share one paragraph",
       {segment("a", std::nullopt, lm::ParaFormat{}), segment("b", char_format(9, 5, 200))},
       {kPara, kChar, "<Content>a</Content>", "</CharacterStyleRange>", kCourierRange, kCourier,
        "<Content>b</Content>", "</CharacterStyleRange>", "</ParagraphStyleRange>"}},
      {"blank line",
       {segment("a\n\nb", char_format(9, 5, 200))},
       {kPara, kCourierRange, kCourier, "<Content>a</Content>", "<Br />", "</CharacterStyleRange>",
        "</ParagraphStyleRange>", kPara, kCourierRange, kCourier, "<Br />",
        "</CharacterStyleRange>", "</ParagraphStyleRange>", kPara, kCourierRange, kCourier,
        "<Content>b</Content>", "</CharacterStyleRange>", "</ParagraphStyleRange>"}},
      {"escaping, TAB kept, control characters dropped",
       {segment("<a href=\"x\">&amp;\t'y'\x01\r</a>")},
       {kPara, kChar,
        "<Content>&lt;a href=&quot;x&quot;&gt;&amp;amp;\t&apos;y&apos;&lt;/a&gt;</Content>",
        "</CharacterStyleRange>", "</ParagraphStyleRange>"}},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(body_of(doc, c.segments), c.body);
  }
}

TEST(StoryPart, CharacterAttributes) {
  const lm::LayoutDocument doc = with_fonts();
  struct Case {
    const char* name;
    lm::CharFormat format;
    std::string range;
    std::string font;  // "" for no AppliedFont
  };
  // Left without its closing ">" so that each row can append the attributes it expects, in the
  // order PointSize, FillColor, FontStyle.
  const std::string a =
      R"(<CharacterStyleRange AppliedCharacterStyle="CharacterStyle/$ID/[No character style]")";
  // A value that can't be used leaves its attribute out: sizes 0 and -3 give no PointSize, colours
  // 9 and 300 no FillColor, and font id 6 no Properties line. Colour 0 is a real swatch and gives
  // Color/u0. Font id 0xFFFF finds the entry with id -1, since -1 cut to 16 bits is 0xFFFF.
  const Case cases[] = {
      {"size, colour, bold and italic", char_format(10.25, 5, 8, true, true),
       a + R"( PointSize="10.25" FillColor="Color/u8" FontStyle="Bold Italic">)", "Courier"},
      {"italic only, size 0, colour nobody has", char_format(0, 5, 9, false, true),
       a + R"( FontStyle="Italic">)", "Courier"},
      {"negative size writes none", char_format(-3, 5, 2), a + R"( FillColor="Color/u2">)",
       "Courier"},
      {"font id with no entry", char_format(12, 6, 0),
       a + R"( PointSize="12" FillColor="Color/u0">)", ""},
      {"first of two entries with the id", char_format(12, 4, 300), a + R"( PointSize="12">)",
       "Times"},
      {"negative font id matches as 16 bits", char_format(12, 0xFFFF, 300),
       a + R"( PointSize="12">)", "Symbol &amp; Co"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> expected = {kPara, c.range};
    // The whole Properties line goes when no font is found, not just the name in it. Names in the
    // table are already escaped, so they are inserted as they stand.
    if (!c.font.empty()) {
      expected.push_back(R"(<Properties><AppliedFont type="string">)" + c.font +
                         "</AppliedFont></Properties>");
    }
    expected.insert(expected.end(),
                    {"<Content>x</Content>", "</CharacterStyleRange>", "</ParagraphStyleRange>"});
    EXPECT_EQ(body_of(doc, {segment("x", c.format)}), expected);
  }
}

TEST(StoryPart, ParagraphAttributesWithLeadingAsProperty) {
  const lm::LayoutDocument doc = with_fonts();
  const std::string p =
      R"(<ParagraphStyleRange AppliedParagraphStyle="ParagraphStyle/$ID/NormalParagraphStyle")";
  lm::ParaFormat full;
  full.alignment = lm::ParagraphAlignment::Justified;
  // Leading isn't written as an attribute like the values around it, but as a Properties element
  // on the line after the opening tag.
  full.leading = 14.4;
  full.left_indent = 18;
  full.right_indent = 9.5;
  full.first_line_indent = -12;
  full.space_before = 6;
  // Has no finite decimal form, so it shows the rounding to four decimals: 0.3333.
  full.space_after = 1.0 / 3;
  lm::ParaFormat leading_only;
  leading_only.leading = 12;
  struct Case {
    const char* name;
    lm::ParaFormat format;
    std::vector<std::string> head;
  };
  const auto aligned = [](lm::ParagraphAlignment a) {
    lm::ParaFormat f;
    f.alignment = a;
    return f;
  };
  // Zero values write nothing, and an untouched alignment writes no Justification, unlike an
  // explicit Left, which gives LeftAlign. Justified and ForcedJustified are easily swapped: the
  // first gives LeftJustified, the second FullyJustified. A negative first-line indent is written,
  // where a negative point size is not.
  const Case cases[] = {
      {"everything",
       full,
       {p + R"( Justification="LeftJustified" LeftIndent="18" RightIndent="9.5" FirstLineIndent="-12" SpaceBefore="6" SpaceAfter="0.3333">)",
        R"(<Properties><Leading type="unit">14.4</Leading></Properties>)"}},
      {"leading only",
       leading_only,
       {p + ">", R"(<Properties><Leading type="unit">12</Leading></Properties>)"}},
      {"all zero", lm::ParaFormat{}, {p + ">"}},
      {"left", aligned(lm::ParagraphAlignment::Left), {p + R"( Justification="LeftAlign">)"}},
      {"centre", aligned(lm::ParagraphAlignment::Centre), {p + R"( Justification="CenterAlign">)"}},
      {"right", aligned(lm::ParagraphAlignment::Right), {p + R"( Justification="RightAlign">)"}},
      {"forced",
       aligned(lm::ParagraphAlignment::ForcedJustified),
       {p + R"( Justification="FullyJustified">)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> expected = c.head;
    expected.insert(expected.end(), {kChar, "<Content>x</Content>", "</CharacterStyleRange>",
                                     "</ParagraphStyleRange>"});
    EXPECT_EQ(body_of(doc, {segment("x", std::nullopt, c.format)}), expected);
  }
}

// A paragraph takes the format of the segment that opened it.
TEST(StoryPart, ParagraphFormatComesFromTheOpeningSegment) {
  lm::ParaFormat centred;
  centred.alignment = lm::ParagraphAlignment::Centre;
  lm::ParaFormat right;
  right.alignment = lm::ParagraphAlignment::Right;
  // "b" lands in the centred paragraph that "a" opened, although its own segment is right-aligned.
  // The line feed ends that paragraph, and "c", a later piece of the same segment, opens the next
  // with RightAlign. The two segments keep separate character ranges even though neither has a
  // character format.
  const auto body = body_of(
      with_fonts(), {segment("a", std::nullopt, centred), segment("b\nc", std::nullopt, right)});
  const std::string p =
      R"(<ParagraphStyleRange AppliedParagraphStyle="ParagraphStyle/$ID/NormalParagraphStyle")";
  EXPECT_EQ(body, (std::vector<std::string>{
                      p + R"( Justification="CenterAlign">)", kChar, "<Content>a</Content>",
                      "</CharacterStyleRange>", kChar, "<Content>b</Content>", "<Br />",
                      "</CharacterStyleRange>", "</ParagraphStyleRange>",
                      p + R"( Justification="RightAlign">)", kChar, "<Content>c</Content>",
                      "</CharacterStyleRange>", "</ParagraphStyleRange>"}));
}

// An empty last piece of a segment that another segment follows writes
// nothing: the next paragraph opens with the formats of its own segment.
TEST(StoryPart, EmptyLastPiecesOpenNoParagraph) {
  lm::ParaFormat centred;
  centred.alignment = lm::ParagraphAlignment::Centre;
  lm::ParaFormat right;
  right.alignment = lm::ParagraphAlignment::Right;
  const std::string p =
      R"(<ParagraphStyleRange AppliedParagraphStyle="ParagraphStyle/$ID/NormalParagraphStyle")";
  const std::string p_centred = p + R"( Justification="CenterAlign">)";
  const std::string p_right = p + R"( Justification="RightAlign">)";
  // If the empty piece after "a\n" opened a paragraph, it would be centred and "b" would fall into
  // it with the wrong alignment. The last row marks the limit of the rule: the piece after "b\n"
  // ends the story, so it does open a paragraph and a range. A skipped segment takes its font with
  // it, so Courier doesn't appear in the second row.
  const BodyCase cases[] = {
      {"a segment ending its paragraph",
       {segment("a\n", std::nullopt, centred), segment("b", std::nullopt, right)},
       {p_centred, kChar, "<Content>a</Content>", "<Br />", "</CharacterStyleRange>",
        "</ParagraphStyleRange>", p_right, kChar, "<Content>b</Content>", "</CharacterStyleRange>",
        "</ParagraphStyleRange>"}},
      {"an empty segment between two others",
       {segment("a", std::nullopt, centred), segment("", char_format(9, 5, 200), right),
        segment("b", std::nullopt, centred)},
       {p_centred, kChar, "<Content>a</Content>", "</CharacterStyleRange>", kChar,
        "<Content>b</Content>", "</CharacterStyleRange>", "</ParagraphStyleRange>"}},
      {"an empty segment first",
       {segment("", std::nullopt, centred), segment("b", std::nullopt, right)},
       {p_right, kChar, "<Content>b</Content>", "</CharacterStyleRange>",
        "</ParagraphStyleRange>"}},
      {"the story's own last line feed still leaves its empty range",
       {segment("a\n", std::nullopt, centred), segment("b\n", char_format(9, 5, 200), right)},
       {p_centred, kChar, "<Content>a</Content>", "<Br />", "</CharacterStyleRange>",
        "</ParagraphStyleRange>", p_right, kCourierRange,
        R"(<Properties><AppliedFont type="string">Courier</AppliedFont></Properties>)",
        "<Content>b</Content>", "<Br />", "</CharacterStyleRange>", "</ParagraphStyleRange>",
        p_right, kCourierRange,
        R"(<Properties><AppliedFont type="string">Courier</AppliedFont></Properties>)",
        "</CharacterStyleRange>", "</ParagraphStyleRange>"}},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(body_of(with_fonts(), c.segments), c.body);
  }
}

// The paragraph document as the reader gives it: every paragraph range has
// the alignment, indents, spacing and leading of its own paragraph.
TEST(StoryPart, ParagraphDocumentGivesEachParagraphItsAttributes) {
  const std::string p =
      R"(<ParagraphStyleRange AppliedParagraphStyle="ParagraphStyle/$ID/NormalParagraphStyle")";
  const auto leading = [](const char* points) {
    return std::string(R"(<Properties><Leading type="unit">)") + points + "</Leading></Properties>";
  };
  const std::string c =
      R"(<CharacterStyleRange AppliedCharacterStyle="CharacterStyle/$ID/[No character style]")";
  const std::string headline = c + R"( PointSize="20" FillColor="Color/u1" FontStyle="Bold">)";
  const std::string body = c + R"( PointSize="10" FillColor="Color/u1">)";
  const auto font = [](const char* name) {
    return std::string(R"(<Properties><AppliedFont type="string">)") + name +
           "</AppliedFont></Properties>";
  };
  // Each of the five paragraphs has only the attributes it sets. The last three have no leading,
  // so the character range follows the paragraph tag directly. The final one has no Br, as the
  // text doesn't end in a line feed.
  const std::vector<std::string> want = {
      p + R"( Justification="CenterAlign" SpaceAfter="9">)",
      leading("24"),
      headline,
      font("Times"),
      "<Content>Harbour Timetable</Content>",
      "<Br />",
      "</CharacterStyleRange>",
      "</ParagraphStyleRange>",
      p + R"( Justification="LeftJustified" FirstLineIndent="12" SpaceAfter="4">)",
      leading("13"),
      body,
      font("Helvetica"),
      "<Content>Ferries leave the quay every hour from seven in the morning until nine at "
      "night, weather permitting.</Content>",
      "<Br />",
      "</CharacterStyleRange>",
      "</ParagraphStyleRange>",
      p + R"( Justification="RightAlign" RightIndent="18">)",
      body,
      font("Helvetica"),
      "<Content>Tickets are sold at the caf\u00e9 by the pier.</Content>",
      "<Br />",
      "</CharacterStyleRange>",
      "</ParagraphStyleRange>",
      p + R"( Justification="LeftAlign" LeftIndent="9">)",
      body,
      font("Helvetica"),
      "<Content>Bicycles travel free; dogs stay on a lead.</Content>",
      "<Br />",
      "</CharacterStyleRange>",
      "</ParagraphStyleRange>",
      p + R"( Justification="CenterAlign" SpaceBefore="8">)",
      body,
      font("Helvetica"),
      "<Content>Have a good crossing!</Content>",
      "</CharacterStyleRange>",
      "</ParagraphStyleRange>",
  };
  // Both variants of the file must lead to the same lines, which is why the expected list is built
  // once, outside the loop.
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "Mac" : "Windows");
    const auto doc =
        qxp::layout::parse_layout(tvtest::write_doc_v4(tvtest::paragraph_doc_v4(big)).file);
    ASSERT_TRUE(doc.ok());
    ASSERT_EQ(doc->stories.size(), 1u);
    // body_of() wraps the parsed segments in a story of its own, but fonts and colours are still
    // looked up in the parsed document.
    EXPECT_EQ(body_of(*doc, doc->stories[0].segments), want);
  }
}

TEST(StoriesToWrite, OnlyStoriesStartingOnABodyPage) {
  lm::LayoutDocument doc;
  lm::ObjectGeom picture = tvtest::picture_box({0, 0, 1, 1});
  picture.story = 4;  // any kind counts
  lm::ObjectGeom boundless = tvtest::text_box({0, 0, 1, 1}, 3);
  boundless.bbox.reset();
  // Only the second page is passed in below. Stories 1 and 2 appear there just in boxes whose last
  // argument is 40 and 1, which doesn't count as a start, and the box that starts story 1 is on
  // the first page. Stories 3 and 4 count although one box has no bbox and the other holds a
  // picture.
  doc.pages = {tvtest::page({tvtest::text_box({0, 0, 1, 1}, 1)}, {{0, 0, 1, 1}}, true),
               tvtest::page({tvtest::text_box({0, 0, 1, 1}, 1, 40),
                             tvtest::text_box({0, 0, 1, 1}, 2, 1), picture, boundless})};
  for (std::uint32_t id : {1u, 2u, 3u, 4u}) doc.stories.push_back(tvtest::story(id, {}));
  std::vector<std::uint32_t> ids;
  for (const lm::RecoveredStory* s : stories_to_write(doc, {&doc.pages[1]}))
    ids.push_back(s->story_id);
  // The picture with story 4 comes before the box with story 3 on the page, yet 3 is expected
  // first, as in doc.stories.
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{3, 4}));
}

}  // namespace
}  // namespace tarnvale::idml
