/*
 * Checks the RTF that build_rtf makes from a LayoutDocument, mostly by comparing it with literal
 * text. The output is a head line with the font and colour tables, then groups in braces that hold
 * character control words and escaped text, each behind a \pard and perhaps an alignment word.
 * body_of cuts away the head line and the closing brace, so that a case can state just the part it
 * is about. Alignment belongs to paragraphs, but segments may start or end inside one, so many
 * cases pin down which segment's alignment a group carries. Later cases feed in documents read by
 * parse_layout and compare repeated builds.
 */
#include "rtf/rtf_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxp/layout/parse_layout.h"
#include "rtf/rtf_writer.h"  // twice: the include guard holds
#include "support/paragraph_doc.h"
#include "support/rich_layout.h"

namespace tarnvale::rtf {
namespace {

namespace lm = qxp::layout;
using tvtest::char_format;
using tvtest::segment;

// The head for a document without fonts or colours. \deff0 names font 0, so a Helvetica entry
// stands in for it, and the lone ";" is colour 0, the reader's automatic colour, which is why
// swatches are numbered from 1.
const std::string kHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}{\\colortbl ;}\n";

lm::LayoutDocument with_story(std::vector<lm::StorySegment> segments) {
  lm::LayoutDocument doc;
  doc.stories.push_back(tvtest::story(1, std::move(segments)));
  return doc;
}

// The text between the head line and the final "}\n".
std::string body_of(const lm::LayoutDocument& doc) {
  const std::optional<std::string> rtf = build_rtf(doc);
  if (!rtf) return "<no document>";
  const std::size_t head_end = rtf->find('\n');
  // The 3 is the head's newline plus the final "}\n". For "Hi" that leaves the 9 characters of
  // \pard{Hi}. The first newline is sure to be the head's, since control characters are left out
  // of font names.
  return rtf->substr(head_end + 1, rtf->size() - head_end - 3);
}

TEST(BuildRtf, WorkedExample) {
  // A group without control words has no delimiter space: the text starts at once.
  EXPECT_EQ(build_rtf(with_story({segment("Hi")})), kHead + "\\pard{Hi}}\n");
}

TEST(BuildRtf, NoDocumentWithoutText) {
  // Neither empty segments nor the character format on one of them count as text.
  lm::LayoutDocument empty_stories = with_story({segment(""), segment("", char_format(12, 1, 1))});
  empty_stories.stories.push_back(tvtest::story(2, {}));
  EXPECT_FALSE(build_rtf(lm::LayoutDocument{}));
  EXPECT_FALSE(build_rtf(empty_stories));
  // A paragraph end on its own does count as text, so adding it is enough to get a document.
  empty_stories.stories.back().segments.push_back(segment("\n"));
  EXPECT_TRUE(build_rtf(empty_stories));
}

TEST(BuildRtf, FontAndColourTables) {
  struct Case {
    const char* name;
    std::vector<lm::FontEntry> fonts;
    std::vector<lm::SwatchColour> colours;
    std::string head;
  };
  // Only neighbouring repeats are merged in the font table, so A, A, B gives two entries and A, B,
  // A gives three. In names, U+0085 must vanish rather than become \'85, because that byte is an
  // ellipsis in Windows-1252. An entry is kept even when nothing of its name is left, as with ";",
  // so that the numbers of later fonts hold.
  const Case cases[] = {
      {"adjacent repeats go",
       {{1, "A"}, {2, "A"}, {3, "B"}},
       {},
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 A;}{\\f1 B;}}{\\colortbl ;}\n"},
      {"a name that comes back stays",
       {{1, "A"}, {2, "B"}, {3, "A"}},
       {},
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 A;}{\\f1 B;}{\\f2 A;}}{\\colortbl ;}\n"},
      {"braces and backslash escaped",
       {{1, "x{y}\\z"}},
       {},
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 x\\{y\\}\\\\z;}}{\\colortbl ;}\n"},
      {"outside ASCII: Windows-1252 bytes, what it does not hold left out",
       // é, € and Ÿ (the ends of the 0x80-0x9F block), NBSP, ÿ; then Ω, an
       // emoji, the C1 control U+0085 and a byte that is not UTF-8.
       {{1, "Caf\xc3\xa9 Noir"},
        {2, "\xe2\x82\xac\xc5\xb8\xc2\xa0\xc3\xbf"},
        {3, "\xce\xa9mega\xf0\x9f\x98\x80\xc2\x85\xff!"}},
       {},
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Caf\\'e9 Noir;}{\\f1 \\'80\\'9f\\'a0\\'ff;}"
       "{\\f2 mega!;}}{\\colortbl ;}\n"},
      {"a \";\" or control character would end or break an entry: left out",
       {{1, "Semi;colon"}, {2, "Bell\x07 Esc\x1b Del\x7f"}, {3, ";"}, {4, "Last"}},
       {},
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Semicolon;}{\\f1 Bell Esc Del;}{\\f2 ;}"
       "{\\f3 Last;}}{\\colortbl ;}\n"},
      {"colours in list order, none removed",
       {},
       {{"White", 0, 255, 255, 255}, {std::nullopt, 12, 1, 2, 3}, {std::nullopt, 13, 1, 2, 3}},
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}{\\colortbl ;\\red255\\green255\\blue255;"
       "\\red1\\green2\\blue3;\\red1\\green2\\blue3;}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The segment has no character format, so its group stays {x} whatever the tables hold, and
    // only the head differs between cases.
    lm::LayoutDocument doc = with_story({segment("x")});
    doc.fonts = c.fonts;
    doc.colours = c.colours;
    EXPECT_EQ(build_rtf(doc), c.head + "\\pard{x}}\n");
  }
}

TEST(BuildRtf, ControlWordsOfARun) {
  lm::LayoutDocument base;
  // A run's font id leads to a name, and the name's first place in the table gives the number. Id
  // 7 is "A" again, so it yields \f0 although the table repeats "A" as entry 2. Id 6 is listed
  // twice and the first entry wins, giving \f1. Id -1 has the same 16 bits as the 0xFFFF a run
  // carries, and its name must be found although the table holds it in escaped form.
  base.fonts = {{5, "A"}, {6, "B"}, {7, "A"}, {-1, "Caf\xc3\xa9"}, {6, "not this one"}};
  base.colours = tvtest::default_swatches();
  base.colours.push_back({std::nullopt, 12, 1, 2, 3});
  struct Case {
    const char* name;
    lm::CharFormat format;
    const char* group;
  };
  // \fs counts half points, so 12 becomes 24, 10.25 becomes 20.5 and rounds to 21, and 10.2
  // becomes 20.4 and rounds to 20. \cf is the swatch's place in the list plus one, not its id: id
  // 0 is first and gives \cf1, while id 12, appended last, gives \cf10. A size of 0 or an id that
  // is not listed drops just its own word.
  const Case cases[] = {
      {"font, size, bold, italic, colour", char_format(12, 6, 0, true, true),
       "{\\f1\\fs24\\b\\i\\cf1 x}"},
      {"a returning name finds its first place", char_format(12, 7, 1), "{\\f0\\fs24\\cf2 x}"},
      {"accented name still found", char_format(12, 0xFFFF, 12), "{\\f3\\fs24\\cf10 x}"},
      {"half goes away from zero", char_format(10.25, 5, 1), "{\\f0\\fs21\\cf2 x}"},
      {"below the half", char_format(10.2, 5, 1), "{\\f0\\fs20\\cf2 x}"},
      {"size 0, unknown font and colour", char_format(0, 99, 99), "{x}"},
      {"italic only", char_format(0, 99, 99, false, true), "{\\i x}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lm::LayoutDocument doc = base;
    doc.stories.push_back(tvtest::story(1, {segment("x", c.format)}));
    EXPECT_EQ(body_of(doc), std::string("\\pard") + c.group);
  }
}

TEST(BuildRtf, BodyTextEscapes) {
  struct Case {
    const char* name;
    std::string text;
    std::string group;
  };
  const Case cases[] = {
      {"tab, braces, backslash", "a\tb{c}\\d", "{a\\tab b\\{c\\}\\\\d}"},
      {"CR LF is one paragraph end", "a\r\nb\rc\n", "{a\\par\nbc\\par\n}"},
      {"Latin, euro, replacement char", "\xc3\xa9\xe2\x82\xac\xef\xbf\xbd",
       "{\\u233?\\u8364?\\u-3?}"},
      {"beyond the BMP as a surrogate pair", "\xf0\x9f\x98\x80", "{\\u-10179?\\u-8704?}"},
      {"first signed-negative unit", "\xe8\x80\x80", "{\\u-32768?}"},
      {"bytes that are not UTF-8", "a\xff", "{a\\u-3?}"},
      {"a leading space is text", " x", "{ x}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(body_of(with_story({segment(c.text)})), "\\pard" + c.group);
  }
}

TEST(BuildRtf, AlignmentWordsStandBeforeTheGroup) {
  lm::LayoutDocument doc;
  doc.fonts = {{1, "F"}};
  const auto para = [](std::optional<lm::ParagraphAlignment> a) {
    lm::ParaFormat p;
    p.alignment = a;
    return p;
  };
  // ForcedJustified shares \qj with Justified. Its segment is empty but still writes a group with
  // its font and size, and as it holds no character it does not fix the alignment of the
  // paragraph: "f" follows with a bare \pard.
  doc.stories.push_back(tvtest::story(
      1, {segment("a\n", std::nullopt, para(lm::ParagraphAlignment::Left)),
          segment("b\n", std::nullopt, para(lm::ParagraphAlignment::Centre)),
          segment("c\n", std::nullopt, para(lm::ParagraphAlignment::Right)),
          segment("d\n", std::nullopt, para(lm::ParagraphAlignment::Justified)),
          segment("", char_format(12, 1, 50), para(lm::ParagraphAlignment::ForcedJustified)),
          segment("f", std::nullopt, para(std::nullopt))}));
  EXPECT_EQ(body_of(doc),
            "\\pard\\ql {a\\par\n}\\pard\\qc {b\\par\n}\\pard\\qr {c\\par\n}\\pard\\qj {d\\par\n}"
            "\\pard\\qj {\\f0\\fs24 }\\pard{f}");
}

// A paragraph's words are those of the format at its first character, as
// the IDML gives it, in every group up to its end: a reader takes the last
// ones before the paragraph's end.
TEST(BuildRtf, ParagraphTakesTheFormatAtItsFirstCharacter) {
  const auto para = [](lm::ParagraphAlignment a) {
    lm::ParaFormat p;
    p.alignment = a;
    return p;
  };
  const lm::ParaFormat c = para(lm::ParagraphAlignment::Centre);
  const lm::ParaFormat r = para(lm::ParagraphAlignment::Right);
  const lm::ParaFormat j = para(lm::ParagraphAlignment::Justified);
  struct Case {
    const char* name;
    std::vector<lm::StorySegment> segments;
    std::string body;
  };
  // A segment is split at a paragraph end only when its first piece carries an earlier segment's
  // alignment that differs from its own. "world\nNext" therefore becomes a \qj group and a \qc
  // group, and \fs24 is written in both because the closing brace ended it. With equal alignment,
  // "B\nC" stays in one group. When the rest after the split is empty, an empty group is written
  // for it only if no segment follows in the story; otherwise the next segment starts that
  // paragraph with its own alignment.
  const Case cases[] = {
      {"a change inside a paragraph",
       {segment("Hello ", std::nullopt, j), segment("world\n", std::nullopt, c),
        segment("Next", std::nullopt, c)},
       "\\pard\\qj {Hello }\\pard\\qj {world\\par\n}\\pard\\qc {Next}"},
      {"a paragraph starting inside a segment gets the group's own words",
       {segment("Hello ", std::nullopt, j), segment("world\nNext", char_format(12, 1, 0), c)},
       "\\pard\\qj {Hello }\\pard\\qj {\\fs24 world\\par\n}\\pard\\qc {\\fs24 Next}"},
      {"no group split where the words agree",
       {segment("A ", std::nullopt, c), segment("B\nC", std::nullopt, c)},
       "\\pard\\qc {A }\\pard\\qc {B\\par\nC}"},
      {"an empty segment inside a paragraph",
       {segment("A", std::nullopt, c), segment("", std::nullopt, r), segment("B", std::nullopt, j)},
       "\\pard\\qc {A}\\pard\\qc {}\\pard\\qc {B}"},
      {"a segment's empty last piece leaves the next paragraph to the next segment",
       {segment("A ", std::nullopt, c), segment("B\n", std::nullopt, r),
        segment("C", std::nullopt, j)},
       "\\pard\\qc {A }\\pard\\qc {B\\par\n}\\pard\\qj {C}"},
      {"the story's empty last paragraph takes the last segment's words",
       {segment("A ", std::nullopt, c), segment("B\n", std::nullopt, r)},
       "\\pard\\qc {A }\\pard\\qc {B\\par\n}\\pard\\qr {}"},
      {"no words of its own after a centred start",
       {segment("A ", std::nullopt, c), segment("B\nC")},
       "\\pard\\qc {A }\\pard\\qc {B\\par\n}\\pard{C}"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(body_of(with_story(k.segments)), k.body);
  }
  // Each story starts its paragraphs afresh.
  lm::LayoutDocument two = with_story({segment("A", std::nullopt, c)});
  // "A" leaves its paragraph open, so if the paragraph state outlived the story, "B" would come
  // out centred instead of right-aligned.
  two.stories.push_back(tvtest::story(2, {segment("B", std::nullopt, r)}));
  EXPECT_EQ(body_of(two), "\\pard\\qc {A}\\par\n\\pard\\qr {B}");
}

// Segments of one story run on; a story after text without a paragraph end
// starts a paragraph, once, ahead of its alignment word.
TEST(BuildRtf, StoriesStartTheirOwnParagraph) {
  lm::ParaFormat centred;
  centred.alignment = lm::ParagraphAlignment::Centre;
  struct Case {
    const char* name;
    std::vector<std::vector<lm::StorySegment>> stories;
    std::string body;
  };
  // The break depends on how the text so far ended and on whether more text is to come. "A"
  // followed only by empty stories gets no \par, while "A", two empty stories and "B" get one,
  // placed ahead of the first empty group. "A\r" still needs a break, because the carriage return
  // is dropped and leaves the paragraph open.
  const Case cases[] = {
      {"break between stories, not between segments",
       {{segment("A"), segment("a")}, {segment("B")}, {segment("C")}},
       "\\pard{A}\\pard{a}\\par\n\\pard{B}\\par\n\\pard{C}"},
      {"a story that ends its paragraph gets no second one",
       {{segment("A\n")}, {segment("B\r\n")}, {segment("C")}},
       "\\pard{A\\par\n}\\pard{B\\par\n}\\pard{C}"},
      {"a carriage return ends nothing",
       {{segment("A\r")}, {segment("B")}},
       "\\pard{A}\\par\n\\pard{B}"},
      {"ahead of the alignment word",
       {{segment("A")}, {segment("B", std::nullopt, centred)}},
       "\\pard{A}\\par\n\\pard\\qc {B}"},
      {"empty stories between: one break, before the first of them",
       {{segment("A")}, {}, {segment("", std::nullopt, centred)}, {segment("B")}},
       "\\pard{A}\\par\n\\pard\\qc {}\\pard{B}"},
      {"nothing before the first text", {{segment("")}, {segment("B")}}, "\\pard{}\\pard{B}"},
      {"nothing after the last text", {{segment("A")}, {segment("")}, {}}, "\\pard{A}\\pard{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lm::LayoutDocument doc;
    std::uint32_t id = 1;
    for (const std::vector<lm::StorySegment>& segments : c.stories) {
      doc.stories.push_back(tvtest::story(id++, segments));
    }
    EXPECT_EQ(body_of(doc), c.body);
  }
}

// Alignment words stay in force until reset: a paragraph with no alignment
// of its own must not take the one before it, from its story or another.
TEST(BuildRtf, EveryParagraphResetsTheAlignment) {
  lm::ParaFormat centred;
  centred.alignment = lm::ParagraphAlignment::Centre;
  lm::ParaFormat leading_only;
  // A paragraph format that sets something other than alignment must give the same bare \pard as
  // having no paragraph format.
  leading_only.leading = 12;
  lm::LayoutDocument doc = with_story({segment("A\n", std::nullopt, centred), segment("B\n"),
                                       segment("C", std::nullopt, leading_only)});
  doc.stories.push_back(tvtest::story(2, {segment("D")}));
  EXPECT_EQ(body_of(doc), "\\pard\\qc {A\\par\n}\\pard{B\\par\n}\\pard{C}\\par\n\\pard{D}");
}

// The paragraph documents as the reader gives them: one alignment word per
// paragraph, each its own, also where the format changes inside paragraphs.
TEST(BuildRtf, ParagraphDocumentsAlignEachParagraph) {
  struct Case {
    const char* name;
    // The model is built anew for each byte order, and both share one expected body, so the byte
    // order of the file must not show in the RTF.
    tvtest::DocModelV4 (*model)(bool big_endian);
    std::string body;
  };
  const Case cases[] = {
      {"a format per paragraph", tvtest::paragraph_doc_v4,
       "\\pard\\qc {\\f1\\fs40\\b\\cf2 Harbour Timetable\\par\n}"
       "\\pard\\qj {\\f0\\fs20\\cf2 Ferries leave the quay every hour from seven in the "
       "morning until nine at night, weather permitting.\\par\n}"
       "\\pard\\qr {\\f0\\fs20\\cf2 Tickets are sold at the caf\\u233? by the pier.\\par\n}"
       "\\pard\\ql {\\f0\\fs20\\cf2 Bicycles travel free; dogs stay on a lead.\\par\n}"
       "\\pard\\qc {\\f0\\fs20\\cf2 Have a good crossing!}"},
      {"formats that change inside paragraphs", tvtest::split_paragraph_doc_v4,
       "\\pard\\qj {\\f0\\fs20\\cf2 Hello }"
       "\\pard\\qj {\\f0\\fs20\\cf2 world\\par\n}\\pard\\qc {\\f0\\fs20\\cf2 Second }"
       "\\pard\\qc {\\f0\\fs20\\cf2 line\\par\n}\\pard\\qr {\\f0\\fs20\\cf2 Third}"},
  };
  for (const Case& c : cases) {
    for (bool big : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (big ? ", Mac" : ", Windows"));
      const auto doc = qxp::layout::parse_layout(tvtest::write_doc_v4(c.model(big)).file);
      ASSERT_TRUE(doc.ok());
      EXPECT_EQ(body_of(*doc), c.body);
    }
  }
}

TEST(BuildRtf, SameInputSameText) {
  for (const tvtest::NamedLayout& layout : tvtest::rich_layouts()) {
    SCOPED_TRACE(layout.name);
    const auto first = build_rtf(layout.document);
    // A layout without text would yield no document, so each one in the list has to contain some.
    ASSERT_TRUE(first);
    // The second build works on a copy, so the text may depend on the document's content but not
    // on where it lies in memory.
    EXPECT_EQ(first, build_rtf(lm::LayoutDocument(layout.document)));
    for (const char c : *first) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
  }
}

}  // namespace
}  // namespace tarnvale::rtf
