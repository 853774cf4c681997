// Whole 4.x documents: the test-document writer's model in, the reader's
// LayoutDocument out, compared with what the model says it must be.

#include "qxp/layout/v4/walk.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "qxp/header.h"
#include "qxp/layout/v4/doc_v4_expected.h"
#include "qxp/layout/v4/walk.h"
#include "support/doc_v4.h"
#include "support/facing_docs.h"
#include "support/paragraph_doc.h"
#include "support/real_docs.h"
#include "support/sample_doc_v4.h"

namespace tarnvale::qxp::layout {
namespace {

using tvtest::ByteVec;
using tvtest::DocModelV4;
using tvtest::WrittenDocV4;

// Shared by the damage cases and the stream-length test. DamageEndsTheWalkWithOneNote also
// compares against it to choose what it expects, so the text serves as a marker there too.
constexpr const char* kSetupNote =
    "The document's internal setup records are damaged; fonts, colours and formats could not "
    "all be decoded, and page geometry could not be located.";

// Takes a file through both steps a caller needs. A header error is passed on unchanged, so tests
// can look at one result whichever step refused the file.
Result<LayoutDocument, HeaderError> read(const ByteVec& file) {
  const auto header = parse_header(file);
  if (!header) return header.error();
  return parse_layout_v4(file, *header);
}

// Compares part by part first so that a failure says where.
void expect_document(const LayoutDocument& got, const LayoutDocument& want) {
  EXPECT_EQ(got.header, want.header);
  EXPECT_EQ(got.fonts, want.fonts);
  EXPECT_EQ(got.colours, want.colours);
  EXPECT_EQ(got.notes, want.notes);
  EXPECT_EQ(got.pages.size(), want.pages.size());
  // The page counts may differ without ending the helper; going only as far as the shorter list
  // still compares the pages that both documents have.
  for (std::size_t i = 0; i < std::min(got.pages.size(), want.pages.size()); ++i) {
    SCOPED_TRACE(testing::Message() << "page " << i + 1);
    const PageGeom& g = got.pages[i];
    const PageGeom& w = want.pages[i];
    EXPECT_EQ(g.page_boxes, w.page_boxes);
    EXPECT_EQ(g.is_master, w.is_master);
    // An ASSERT here leaves only this helper, not the test that called it. It has to stop because
    // the loop below indexes both object lists with one counter.
    ASSERT_EQ(g.objects.size(), w.objects.size());
    for (std::size_t j = 0; j < g.objects.size(); ++j) {
      SCOPED_TRACE(testing::Message() << "object " << j + 1 << " (" << w.objects[j].shape << ")");
      EXPECT_TRUE(g.objects[j] == w.objects[j]);
    }
  }
  ASSERT_EQ(got.stories.size(), want.stories.size());
  for (std::size_t i = 0; i < got.stories.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "story " << i + 1);
    EXPECT_EQ(got.stories[i].story_id, want.stories[i].story_id);
    ASSERT_EQ(got.stories[i].segments.size(), want.stories[i].segments.size());
    for (std::size_t j = 0; j < got.stories[i].segments.size(); ++j) {
      const StorySegment& g = got.stories[i].segments[j];
      const StorySegment& w = want.stories[i].segments[j];
      EXPECT_EQ(g.text, w.text);
      EXPECT_TRUE(g.char_format == w.char_format) << "segment " << j + 1;
      EXPECT_TRUE(g.para_format == w.para_format) << "segment " << j + 1;
    }
  }
  // Members that are not compared by name above, such as undecoded_notes, rest on this last
  // comparison.
  EXPECT_TRUE(got == want);
}

TEST(ParseLayoutV4, ReadsEveryFieldOfMacAndWindowsDocuments) {
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "Mac" : "Windows");
    const DocModelV4 m = tvtest::sample_doc_v4(big);
    const WrittenDocV4 w = tvtest::write_doc_v4(m);
    const auto got = read(w.file);
    ASSERT_TRUE(got.ok());
    const LayoutDocument want = expect_v4::document(m, w);
    // Pins the size of the sample document. The damage cases address its pages and stories by
    // index and quote "of 5 page records" in their notes, so a smaller sample would break them in
    // confusing ways.
    ASSERT_EQ(want.pages.size(), 5u);
    ASSERT_EQ(want.stories.size(), 5u);
    expect_document(*got, want);
  }
}

TEST(ParseLayoutV4, PagesWithoutObjectsStillStepTheStream) {
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "MM" : "II");
    DocModelV4 m;
    m.big_endian = big;
    m.seed = 0x8001;
    // Adding 0xFFFF in 16 bits is the same as taking 1 away, so sums wrap round: 0x8001 + 0xFFFF
    // leaves 0x8000.
    m.step = 0xFFFF;
    m.master_pages = 1;
    tvtest::DocPageV4 empty;
    // Two boxes that meet at 50, so this record describes two pages side by side and not a single
    // one.
    empty.head.boxes = {{0, 0, 100, 50}, {0, 50, 100, 100}};
    tvtest::DocPageV4 full;
    full.head.boxes = {{-10, -20, 300.5, 400.25}};
    tvtest::ObjectModelV4 box;
    box.bbox = {1, 2, 3, 4};
    full.objects = {{box, {}, {}}, {box, {}, {}}};
    // An empty page stands before each full one. If the reader did not advance the stream for a
    // page without objects, the boxes on the next page would be de-scrambled with the wrong value.
    m.pages = {empty, full, empty, full};
    const WrittenDocV4 w = tvtest::write_doc_v4(m);
    const auto got = read(w.file);
    ASSERT_TRUE(got.ok());
    expect_document(*got, expect_v4::document(m, w));
  }
}

TEST(ParseLayoutV4, StoriesAreReadFromTheirFirstFrames) {
  // Page 1 shows story 0 from its middle before story 1 starts; story 0
  // starts on page 2. Story 2 is only ever continued, and its data is
  // damaged: it is not read, so it raises no note either.
  DocModelV4 m;
  m.big_endian = false;
  m.seed = 0x0F0F;
  m.step = 0x0101;
  m.setup.char_formats = {{1, 0, 10, 1}};
  // The second member of each object on the pages below is an index into this list. The last story
  // is marked as damaged, so trying to read it would raise a note.
  m.stories = {{{{"Zero", 0, 0}}}, {{{"One", 0, 0}}}, {{{"Two", 0, 0}}, 256, true}};
  tvtest::ObjectModelV4 frame;
  frame.content_type = tvtest::kText;
  auto at = [&](std::uint32_t offset) {
    tvtest::ObjectModelV4 f = frame;
    f.text_offset = offset;
    return f;
  };
  tvtest::DocPageV4 one;
  one.head.boxes = {{0, 0, 10, 10}};
  // Only a frame with offset 0 starts a story. On this page that is the middle one, so story 1 is
  // the first to be read even though a frame of story 0 comes before it.
  one.objects = {{at(40), 0, {}}, {at(0), 1, {}}, {at(9), 2, {}}};
  tvtest::DocPageV4 two = one;
  // Story 0 starts here, and story 1 has a second frame at offset 0. The second one must not add
  // the story again, which is why two stories are expected below and not three.
  two.objects = {{at(0), 0, {}}, {at(0), 1, {}}, {at(3), 2, {}}};
  m.pages = {one, two};
  const WrittenDocV4 w = tvtest::write_doc_v4(m);
  const auto got = read(w.file);
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(got->stories.size(), 2u);
  // The stories come out in the order in which their first frames are met, not in the order of the
  // model: story 1 on page 1, then story 0 on page 2.
  EXPECT_EQ(got->stories[0].story_id, w.story_ids[1]);
  EXPECT_EQ(got->stories[1].story_id, w.story_ids[0]);
  EXPECT_TRUE(got->notes.empty());
  expect_document(*got, expect_v4::document(m, w));
}

// A headline, then four paragraphs in one character run: each paragraph is
// a segment of its own with its own paragraph format.
TEST(ParseLayoutV4, EachParagraphKeepsItsOwnFormat) {
  // The five measures are given in the order left indent, first line indent, right indent, space
  // before and space after. A leading of nullopt means that no fixed value is expected.
  const auto para = [](ParagraphAlignment alignment, std::optional<double> leading,
                       std::array<double, 5> measures) {
    ParaFormat p;
    p.alignment = alignment;
    p.leading = leading;
    p.left_indent = measures[0];
    p.first_line_indent = measures[1];
    p.right_indent = measures[2];
    p.space_before = measures[3];
    p.space_after = measures[4];
    return p;
  };
  // Each paragraph differs from its neighbours in alignment, and in at least one measure, so a
  // format that slips to the next paragraph is noticed.
  const std::vector<ParaFormat> want_paras = {
      para(ParagraphAlignment::Centre, 24, {0, 0, 0, 0, 9}),
      para(ParagraphAlignment::Justified, 13, {0, 12, 0, 0, 4}),
      para(ParagraphAlignment::Right, std::nullopt, {0, 0, 18, 0, 0}),
      para(ParagraphAlignment::Left, std::nullopt, {9, 0, 0, 0, 0}),
      para(ParagraphAlignment::Centre, std::nullopt, {0, 0, 0, 8, 0}),
  };
  const CharFormat headline = {20, 5, 1, true, false};
  const CharFormat body = {10, 3, 1, false, false};
  const std::vector<std::string> texts = tvtest::paragraph_doc_texts();
  ASSERT_EQ(texts.size(), want_paras.size());
  // Makes sure that the sample keeps a letter outside ASCII, where the Mac and Windows character
  // sets differ. Plain English text would pass even if its bytes were copied without conversion.
  EXPECT_EQ(texts[2], "Tickets are sold at the caf\u00e9 by the pier.\n");
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "Mac" : "Windows");
    const auto got = read(tvtest::write_doc_v4(tvtest::paragraph_doc_v4(big)).file);
    ASSERT_TRUE(got.ok());
    EXPECT_TRUE(got->notes.empty());
    ASSERT_EQ(got->stories.size(), 1u);
    const std::vector<StorySegment>& segments = got->stories[0].segments;
    // This has to be an ASSERT: the loop uses the segment index for the texts and the wanted
    // formats as well.
    ASSERT_EQ(segments.size(), texts.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "paragraph " << i + 1);
      EXPECT_EQ(segments[i].text, texts[i]);
      // The last four paragraphs share one character run, so the body format repeats while the
      // paragraph format changes with each segment.
      EXPECT_EQ(segments[i].char_format, i == 0 ? headline : body);
      EXPECT_EQ(segments[i].para_format, want_paras[i]);
    }
  }
}

TEST(ParseLayoutV4, PageCountFromTheHeader) {
  // W = 5, seed 6, two master pages: (5 XOR 6 XOR 3) + 2 = 2 pages, both
  // master pages.
  DocModelV4 m;
  m.seed = 6;
  m.master_pages = 2;
  // Setting the body page count by hand fixes what the header claims: no body pages, so both
  // records have to come out as master pages.
  m.body_pages = 0;
  tvtest::DocPageV4 page;
  page.head.boxes = {{0, 0, 10, 10}};
  m.pages = {page, page};
  WrittenDocV4 w = tvtest::write_doc_v4(m);
  // The two bytes hold W with the high byte first. Step by step, 5 XOR 6 is 3, 3 XOR 3 is 0, and
  // adding the two master pages gives 2.
  ASSERT_EQ(w.file[0x22], 0x00);
  ASSERT_EQ(w.file[0x23], 0x05);
  auto got = read(w.file);
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(got->pages.size(), 2u);
  EXPECT_TRUE(got->pages[0].is_master);
  EXPECT_TRUE(got->pages[1].is_master);
  EXPECT_TRUE(got->notes.empty());

  // 2000 pages are walked; 2001 are not a document we read at all.
  m.master_pages = 0;
  // With the override gone the header count follows the pages in the model, as the 2000 pages read
  // back below show.
  m.body_pages.reset();
  m.pages.assign(2000, page);
  w = tvtest::write_doc_v4(m);
  got = read(w.file);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->pages.size(), 2000u);
  EXPECT_TRUE(got->notes.empty());

  // One master page and 2000 body pages make 2001. The file is refused with an error here, while a
  // document that is merely damaged still succeeds and carries a note.
  m.master_pages = 1;
  m.body_pages = 2000;
  got = read(tvtest::write_doc_v4(m).file);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().kind, HeaderError::kNotQuarkXPress);
}

TEST(ParseLayoutV4, ObjectCountAgainstTheSpaceLeft) {
  // One group of 9 members is exactly the 200 bytes after the count word:
  // room for 200 / 40 + 1 = 6 objects.
  DocModelV4 m;
  m.big_endian = false;
  tvtest::DocPageV4 page;
  page.head.boxes = {{0, 0, 10, 10}};
  tvtest::ObjectModelV4 group;
  group.content_type = tvtest::kGroup;
  group.members = 9;
  page.objects = {{group, {}, {}}};
  m.pages = {page};
  // Guards the arithmetic of this test. The 4 is the size of the count word itself; if the group
  // ever took more or fewer than 200 bytes, the limit of 6 below would no longer hold.
  ASSERT_EQ(tvtest::write_doc_v4(m).map.end - tvtest::write_doc_v4(m).map.count_at[0] - 4, 200u);

  // One above the limit: no object is even tried, although the one group that is there could be
  // read. The page itself is kept.
  m.pages[0].object_count = 7;
  auto got = read(tvtest::write_doc_v4(m).file);
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(got->pages.size(), 1u);
  EXPECT_TRUE(got->pages[0].objects.empty());
  EXPECT_EQ(got->notes, std::vector<std::string>{
                            "Page 1 claims 7 objects but only space for 6; its objects were not "
                            "decoded (corrupt count)."});

  // Exactly at the limit, so the reader starts on the objects. The group uses up all 200 bytes and
  // the second object finds nothing left, which gives 1 of 6.
  m.pages[0].object_count = 6;
  got = read(tvtest::write_doc_v4(m).file);
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(got->pages.size(), 1u);
  EXPECT_EQ(got->pages[0].objects.size(), 1u);
  EXPECT_EQ(got->notes, std::vector<std::string>{"Page 1: object records ended early; 1 of 6 "
                                                 "objects were recovered on this page."});
}

struct DamageCase {
  std::string name;
  // Gets the undamaged document as well, because the places to cut the stream come from its map.
  std::function<void(DocModelV4&, const WrittenDocV4& clean)> damage;
  // How far the reader is expected to get: the number of pages, then the number of objects on the
  // last of them. An empty second value keeps that page whole, and an empty reach expects the full
  // document.
  expect_v4::Reach reach;
  // Built from the damaged document, since the space left and the story ids quoted in some notes
  // depend on how that one was written.
  std::function<std::string(const WrittenDocV4& damaged)> note;
  bool undecoded = false;  // an item not decoded rather than damage
};

std::vector<DamageCase> damage_cases() {
  // The lambdas that use this text capture it by value. They are called after this function has
  // returned, when a reference to it would dangle.
  const std::string not_decoded_tail =
      ", which this build cannot decode yet. That object and the ones after it on this page "
      "were catalogued rather than guessed.";
  return {
      {"template count above the limit",
       [](DocModelV4& m, const WrittenDocV4&) { m.setup.stored_template_count = 4097; },
       {0, {}},
       [](const WrittenDocV4&) { return std::string(kSetupNote); }},
      {"stream ends inside the setup records",
       [](DocModelV4& m, const WrittenDocV4& w) { m.stream_cut = w.map.setup_end - 1; },
       {0, {}},
       [](const WrittenDocV4&) { return std::string(kSetupNote); }},
      {"bad page head",
       [](DocModelV4& m, const WrittenDocV4&) { m.pages[3].head.count = 3; },
       {3, {}},
       [](const WrittenDocV4&) {
         // The bad head belongs to the fourth record, pages[3], so the three before it are kept
         // and nothing after it is looked for.
         return std::string(
             "Page records ended early: 3 of 5 page records, master pages included, were read.");
       }},
      {"header claims a page the stream lacks",
       [](DocModelV4& m, const WrittenDocV4&) { m.body_pages = 4; },
       {5, {}},
       [](const WrittenDocV4&) {
         // The sample has two master pages and three body pages. Claiming four body pages makes
         // six records, one more than the stream holds.
         return std::string(
             "Page records ended early: 5 of 6 page records, master pages included, were read.");
       }},
      {"stream ends inside an object count",
       [](DocModelV4& m, const WrittenDocV4& w) { m.stream_cut = w.map.count_at[2] + 3; },
       {2, {}},
       [](const WrittenDocV4&) {
         // The cut leaves 3 of the count's 4 bytes. The expected reach is two pages: the page
         // whose count is missing is not kept, even though its head could be read.
         return std::string("Page 1 is missing its object count; its objects were not decoded.");
       }},
      {"object count beyond the space left",
       [](DocModelV4& m, const WrittenDocV4&) { m.pages[2].object_count = 500; },
       {3, 0},
       [](const WrittenDocV4& w) {
         // The same sum the reader makes: the bytes behind the 4-byte count word, divided by 40,
         // plus one. With 200 bytes left that is 6. Unlike the case with a missing count, the page
         // is kept here, with no objects.
         const std::size_t room = (w.map.end - w.map.count_at[2] - 4) / 40 + 1;
         return "Page 1 claims 500 objects but only space for " + std::to_string(room) +
                "; its objects were not decoded (corrupt count).";
       }},
      {"stream ends inside an object",
       [](DocModelV4& m, const WrittenDocV4& w) { m.stream_cut = w.map.object_start[2][3] + 60; },
       {3, 3},
       [](const WrittenDocV4&) {
         // The cut falls 60 bytes into the fourth object, index 3, so the three before it survive.
         return std::string(
             "Page 1: object records ended early; 3 of 6 objects were recovered on this page.");
       }},
      {"group above the member limit",
       [](DocModelV4& m, const WrittenDocV4&) { m.pages[2].objects[3].record.members = 10001; },
       {3, 3},
       [](const WrittenDocV4&) {
         // The stream is whole this time, but the fourth object has one member too many. Damage
         // inside a record gives the same note as a stream that stops there.
         return std::string(
             "Page 1: object records ended early; 3 of 6 objects were recovered on this page.");
       }},
      {"content type not decoded",
       [](DocModelV4& m, const WrittenDocV4&) { m.pages[3].objects[4].record.content_type = 1; },
       {4, 4},
       [=](const WrittenDocV4&) {
         // Index 3 is page 2 because two master pages come first, and index 4 is object 5. The
         // four objects before it are kept; those after it are given up, as the length of an
         // unknown layout is not known.
         return "Page 2: object 5 of 8 uses object record with content type 1" + not_decoded_tail;
       },
       true},
      {"shape not decoded",
       [](DocModelV4& m, const WrittenDocV4&) { m.pages[4].objects[1].record.shape = 3; },
       {5, 1},
       [=](const WrittenDocV4&) {
         return "Page 3: object 2 of 3 uses object record with shape type 3 (content type 4)" +
                not_decoded_tail;
       },
       true},
      {"picture on a line",
       [](DocModelV4& m, const WrittenDocV4&) { m.pages[2].objects[4].record.shape = 2; },
       {3, 4},
       [=](const WrittenDocV4&) {
         // Shape 2 is decoded for other objects, but not together with a picture, so the note
         // names the combination and not a number.
         return "Page 1: object 5 of 6 uses picture object with shape orthogonal line" +
                not_decoded_tail;
       },
       true},
      {"story data damaged",
       [](DocModelV4& m, const WrittenDocV4&) { m.stories[2].damaged = true; },
       {},
       [](const WrittenDocV4& w) {
         // The walk over the pages runs to its end here, so the reach is empty and the damage
         // costs only this story.
         return "A text box references story " + std::to_string(w.story_ids[2]) +
                ", but that story's data could not be decoded.";
       }},
  };
}

TEST(ParseLayoutV4, DamageEndsTheWalkWithOneNote) {
  for (bool big : {true, false}) {
    for (const DamageCase& c : damage_cases()) {
      SCOPED_TRACE(c.name + (big ? " (Mac)" : " (Windows)"));
      DocModelV4 m = tvtest::sample_doc_v4(big);
      // Written twice on purpose: the clean copy supplies the offsets that the damage needs, and
      // the copy written after the damage is the one that is read.
      const WrittenDocV4 clean = tvtest::write_doc_v4(m);
      c.damage(m, clean);
      const WrittenDocV4 w = tvtest::write_doc_v4(m);
      const auto got = read(w.file);
      ASSERT_TRUE(got.ok());
      LayoutDocument want;
      // Damaged setup records leave no pages, stories or fonts, only the header and the colours
      // expected when the model supplies none. The reach cannot express that, so the expectation
      // is put together by hand.
      if (c.note(w) == kSetupNote) {
        want.header = expect_v4::header(m);
        want.colours = expect_v4::colours({});
      } else {
        want = expect_v4::document(m, w, c.reach);
      }
      // Replaces the whole list, so a second note, for example one about a story the walk never
      // reached, makes the test fail.
      want.notes = {c.note(w)};
      want.undecoded_notes = c.undecoded ? 1 : 0;
      expect_document(*got, want);
    }
  }
}

// The facing document's records: a master page, then page 1 alone, pages 2
// and 3, pages 4 and 5, and page 6 alone. A note names the pages of the
// damaged record as the report and the package number them.
TEST(ParseLayoutV4, DamageNotesNameThePageTheReportShows) {
  const std::string not_decoded_tail =
      ", which this build cannot decode yet. That object and the ones after it on this page "
      "were catalogued rather than guessed.";
  // Has no reach, unlike DamageCase, because this test compares only the notes.
  struct Case {
    const char* name;
    std::function<void(DocModelV4&, const WrittenDocV4& clean)> damage;
    std::function<std::string(const WrittenDocV4& damaged)> note;
  };
  const Case cases[] = {
      {"master page",
       [](DocModelV4& m, const WrittenDocV4&) { m.pages[0].objects[0].record.content_type = 1; },
       [=](const WrittenDocV4&) {
         return "Master page 1: object 1 of 1 uses object record with content type 1" +
                not_decoded_tail;
       }},
      {"second master page, the first one a spread",
       [](DocModelV4& m, const WrittenDocV4&) {
         m.pages[0].head.boxes = {tvtest::kFacingLeft, tvtest::kFacingRight};
         // The copy goes in second place and is the one that gets the damage. The first master
         // page has two boxes but still counts once, so the note has to say master page 2 and not
         // 3.
         m.pages.insert(m.pages.begin() + 1, m.pages[0]);
         m.master_pages = 2;
         m.pages[1].objects[0].record.content_type = 1;
       },
       [=](const WrittenDocV4&) {
         return "Master page 2: object 1 of 1 uses object record with content type 1" +
                not_decoded_tail;
       }},
      {"page alone after the master",
       [](DocModelV4& m, const WrittenDocV4&) { m.pages[1].objects[0].record.content_type = 1; },
       [=](const WrittenDocV4&) {
         return "Page 1: object 1 of 1 uses object record with content type 1" + not_decoded_tail;
       }},
      {"first spread, count beyond the space left",
       [](DocModelV4& m, const WrittenDocV4&) { m.pages[2].object_count = 500; },
       [](const WrittenDocV4& w) {
         // Record 2 covers two pages, so the note names both. Only the wording changes for a
         // spread; the room is worked out as for a single page.
         const std::size_t room = (w.map.end - w.map.count_at[2] - 4) / 40 + 1;
         return "The spread of pages 2-3 claims 500 objects but only space for " +
                std::to_string(room) + "; its objects were not decoded (corrupt count).";
       }},
      {"second spread, object not decoded",
       [](DocModelV4& m, const WrittenDocV4&) { m.pages[3].objects[1].record.content_type = 1; },
       [](const WrittenDocV4&) {
         // Spelled out in full because it ends with "on this spread", so the shared text that says
         // "on this page" does not fit.
         return std::string(
             "The spread of pages 4-5: object 2 of 3 uses object record with content type 1, "
             "which this build cannot decode yet. That object and the ones after it on this "
             "spread were catalogued rather than guessed.");
       }},
      {"second spread, object cut short",
       [](DocModelV4& m, const WrittenDocV4& w) { m.stream_cut = w.map.object_start[3][2] + 60; },
       [](const WrittenDocV4&) {
         return std::string(
             "The spread of pages 4-5: object records ended early; 2 of 3 objects were recovered "
             "on this spread.");
       }},
      {"second spread, count missing",
       [](DocModelV4& m, const WrittenDocV4& w) { m.stream_cut = w.map.count_at[3] + 3; },
       [](const WrittenDocV4&) {
         return std::string(
             "The spread of pages 4-5 is missing its object count; its objects were not decoded.");
       }},
      {"page alone after the spreads",
       [](DocModelV4& m, const WrittenDocV4&) { m.pages[4].objects[0].record.shape = 3; },
       [=](const WrittenDocV4&) {
         // The fifth record, index 4, is page 6: the master page is left out of the numbering and
         // the two spreads count for two pages each, 1 + 2 + 2 + 1 = 6.
         return "Page 6: object 1 of 1 uses object record with shape type 3 (content type 3)" +
                not_decoded_tail;
       }},
  };
  for (bool big : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (big ? " (Mac)" : " (Windows)"));
      DocModelV4 m = tvtest::facing_doc_v4(big);
      // The clean document is written before the damage function is entered, so it still shows the
      // model as it was.
      c.damage(m, tvtest::write_doc_v4(m));
      const WrittenDocV4 w = tvtest::write_doc_v4(m);
      const auto got = read(w.file);
      ASSERT_TRUE(got.ok());
      EXPECT_EQ(got->notes, std::vector<std::string>{c.note(w)});
    }
  }
}

// Every length of the record stream: whatever the cut, the reader keeps the
// pages and objects before it, exactly as a whole read gives them, and says
// so in one note.
TEST(ParseLayoutV4, EveryStreamLengthKeepsWhatCameBefore) {
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "Mac" : "Windows");
    const tvtest::DocWriterV4 writer(tvtest::sample_doc_v4(big));
    const WrittenDocV4 whole = writer.write(std::nullopt);
    const auto full = read(whole.file);
    ASSERT_TRUE(full.ok());
    // Includes the full length, where nothing is cut and no note may appear. Every shorter length
    // must give exactly one.
    for (std::size_t len = 0; len <= whole.map.end; ++len) {
      const auto got = read(writer.write(len).file);
      ASSERT_TRUE(got.ok());
      ASSERT_EQ(got->notes.size(), len == whole.map.end ? 0u : 1u) << "length " << len;
      // Until the setup records are complete nothing beyond them can be read, so there are no
      // pages to compare.
      if (len < whole.map.setup_end) {
        ASSERT_EQ(got->notes[0], kSetupNote) << "length " << len;
        ASSERT_TRUE(got->pages.empty());
        continue;
      }
      ASSERT_EQ(got->fonts, full->fonts);
      ASSERT_LE(got->pages.size(), full->pages.size());
      std::vector<std::uint32_t> first_frames;
      for (std::size_t i = 0; i < got->pages.size(); ++i) {
        const PageGeom& g = got->pages[i];
        const PageGeom& f = full->pages[i];
        ASSERT_EQ(g.page_boxes, f.page_boxes) << "length " << len;
        ASSERT_EQ(g.is_master, f.is_master);
        ASSERT_LE(g.objects.size(), f.objects.size());
        // Only the last page read may be short of objects. A gap on an earlier page would mean
        // that the reader went on after losing its place in the stream.
        if (i + 1 < got->pages.size()) {
          ASSERT_EQ(g.objects.size(), f.objects.size());
        }
        for (std::size_t j = 0; j < g.objects.size(); ++j) {
          ASSERT_TRUE(g.objects[j] == f.objects[j]) << "length " << len;
          // Collects the stories that start in the part that was read. A frame with another offset
          // only continues a story and does not cause it to be read.
          if (g.objects[j].story && g.objects[j].text_offset == 0) {
            first_frames.push_back(*g.objects[j].story);
          }
        }
      }
      // Goes through the stories of the full read and keeps their order. That is the order of
      // first frames, and a shortened stream meets the same frames in the same order.
      std::vector<RecoveredStory> stories;
      for (const RecoveredStory& s : full->stories) {
        if (std::find(first_frames.begin(), first_frames.end(), s.story_id) != first_frames.end()) {
          stories.push_back(s);
        }
      }
      ASSERT_TRUE(got->stories == stories) << "length " << len;
    }
  }
}

// Every length of the file: under the sanitizers this shows that no read
// strays past the data, whatever chain or record the cut lands in.
TEST(ParseLayoutV4, EveryFileLengthIsReadSafely) {
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "Mac" : "Windows");
    const WrittenDocV4 w = tvtest::write_doc_v4(tvtest::sample_doc_v4(big));
    // The header comes from the whole file and is used again for every cut, so short files reach
    // the layout reader instead of being turned away earlier.
    const auto header = parse_header(w.file);
    ASSERT_TRUE(header.ok());
    // 0x4E bytes is the shortest length accepted. The check after the loop shows that 0x4D, one
    // byte less, is an error and not a note.
    for (std::size_t len = 0x4E; len <= w.file.size(); ++len) {
      // Each cut gets its own buffer, so a sanitizer notices a read past its end. A view into the
      // whole file would hide that, because the bytes behind it are still valid memory.
      const ByteVec cut(w.file.begin(), w.file.begin() + static_cast<std::ptrdiff_t>(len));
      const auto got = parse_layout_v4(cut, *header);
      ASSERT_TRUE(got.ok()) << "length " << len;
      ASSERT_LE(got->pages.size(), 5u);
      // A loose bound, as the cut can hit the page records and the story data alike. Six leaves
      // room for one note about the walk and one for each of the sample's five stories.
      ASSERT_LE(got->notes.size(), 6u);
    }
    EXPECT_EQ(
        parse_layout_v4(std::span<const std::uint8_t>(w.file).first(0x4D), *header).error().kind,
        HeaderError::kTooShort);
  }
}

TEST(ParseLayoutV4, RealSinglePageDocument) {
  const auto file = tvtest::read_real_doc("Quark4-SinglePage.qxd");
  ASSERT_TRUE(file) << "cannot read " << tvtest::real_doc_path("Quark4-SinglePage.qxd");
  const auto header = parse_header(*file);
  ASSERT_TRUE(header.ok());
  ASSERT_EQ(header->raw_version, 0x41);
  ASSERT_TRUE(header->big_endian);
  const auto doc = parse_layout_v4(*file, *header);
  ASSERT_TRUE(doc.ok());
  EXPECT_TRUE(doc->notes.empty());

  std::vector<const PageGeom*> body;
  // Master pages are set aside first, so the checks below do not depend on how many of them the
  // file has.
  for (const PageGeom& p : doc->pages) {
    if (!p.is_master) body.push_back(&p);
  }
  ASSERT_EQ(body.size(), 1u);
  const Rect& page = body[0]->page_boxes.at(0);
  // Edges are paired 1 with 3 for the width and 0 with 2 for the height; the first two values are
  // the top and the left.
  EXPECT_EQ(page[3] - page[1], 612);
  EXPECT_EQ(page[2] - page[0], 828);
  ASSERT_EQ(body[0]->objects.size(), 1u);
  const ObjectGeom& box = body[0]->objects[0];
  EXPECT_EQ(box.kind, ObjectKind::TextBox);
  ASSERT_TRUE(box.bbox);
  const Rect& r = *box.bbox;
  // Page space: the box sits at the page's top left corner.
  EXPECT_EQ(r[0] - page[0], 0);
  EXPECT_EQ(r[1] - page[1], 0);
  // The box is 614 by 830, two units larger each way than the 612 by 828 page, so it must not be
  // clipped to the page.
  EXPECT_EQ(r[3] - r[1], 614);
  EXPECT_EQ(r[2] - r[0], 830);
  // Every text box of the document is filled with White (id 0) at 100%.
  for (const PageGeom& p : doc->pages) {
    for (const ObjectGeom& o : p.objects) {
      if (o.kind != ObjectKind::TextBox) continue;
      // An object without a colour fails here as well, since an empty value is not equal to 0.
      EXPECT_EQ(o.colour, 0);
      EXPECT_EQ(o.shade, 1.0);
    }
  }

  ASSERT_EQ(doc->stories.size(), 1u);
  // Joins the segments because only the text as a whole matters here, not how it is split into
  // runs.
  std::string text;
  for (const StorySegment& s : doc->stories[0].segments) text += s.text;
  EXPECT_EQ(text, "Testing");
  // Links the two halves of the result: the text box on the page has to point to the very story
  // that was recovered.
  EXPECT_EQ(doc->stories[0].story_id, box.story);
  bool helvetica = false;
  for (const FontEntry& f : doc->fonts) helvetica = helvetica || f.name == "Helvetica";
  EXPECT_TRUE(helvetica);
}

}  // namespace
}  // namespace tarnvale::qxp::layout
