// Whole 3.1/3.3 documents from the test-document writer, read back through
// parse_layout.

#include "qxp/layout/v3/walk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "qxp/layout/parse_layout.h"
#include "qxp/layout/v3/expect_v3.h"
#include "qxp/layout/v3/walk.h"  // twice: the include guard holds
#include "support/doc_v3.h"
#include "support/facing_docs.h"

namespace tarnvale::qxp::layout {
namespace {

using tvtest::ByteVec;
using tvtest::DocModelV3;
using tvtest::KindV3;
using tvtest::ObjectModelV3;
using tvtest::PageModelV3;
using tvtest::PictureKind;

// The first two words are both treated as 3.1 and differ in the version code they map to; 0x3F
// selects the 3.3 record forms.
constexpr std::uint16_t kWord31Old = 0x39;
constexpr std::uint16_t kWord31 = 0x3E;
constexpr std::uint16_t kWord33 = 0x3F;
constexpr std::uint16_t kAllWords[] = {kWord31Old, kWord31, kWord33};

// Compared character for character with the note in the result, so a change of wording in the
// reader must be made here too.
constexpr const char* kSetupNote =
    "The document's internal setup records are damaged; fonts, colours and formats could not "
    "all be decoded, and page geometry could not be located.";

// The nine swatches every colour list starts from.
std::vector<SwatchColour> defaults() {
  // The ids equal the list positions, which is why expected_sample can replace the swatch with id
  // 2 through index 2.
  return {
      {"White", 0, 255, 255, 255}, {"Black", 1, 0, 0, 0},      {"Red", 2, 255, 0, 0},
      {"Green", 3, 0, 255, 0},     {"Blue", 4, 0, 0, 255},     {"Cyan", 5, 1, 160, 198},
      {"Magenta", 6, 239, 4, 127}, {"Yellow", 7, 255, 255, 0}, {"Registration", 8, 0, 0, 0},
  };
}

// Sets kind and shape and leaves the rest at the model's defaults. In particular, no story or
// picture index is chosen yet.
ObjectModelV3 object(KindV3 kind, std::uint8_t shape) {
  ObjectModelV3 m;
  m.kind = kind;
  m.shape = shape;
  return m;
}

// Any word other than 0x39 and 0x3E maps to 3.3, so pass one of kAllWords.
std::uint16_t version_code(std::uint16_t word) {
  return word == 0x39 ? QxpVersion::kV31Old : word == 0x3E ? QxpVersion::kV31 : QxpVersion::kV33;
}

// Story indexes of the sample document.
constexpr std::size_t kMainStory = 0;
// These are positions in DocModelV3::stories, not the ids stored in the file. The order in which
// sample_doc fills that list must match them.
constexpr std::size_t kMasterStory = 1;
constexpr std::size_t kPolygonStory = 2;  // 3.3 only

// One master page and three body pages with every kind of item the version
// has; one story runs through two text boxes.
DocModelV3 sample_doc(std::uint16_t word, bool big) {
  DocModelV3 d;
  d.big_endian = big;
  d.version_word = word;
  const bool v33 = word == 0x3F;
  // The Windows documents' key wraps past 0xFFFF within the first page.
  d.seed = big ? 0x1234 : 0xFFF0;
  // The key moves on by one step per object. From 0xFFF0 the second object's key would be 0x10113,
  // which is kept as 0x0113 in 16 bits.
  d.step = big ? 0x0011 : 0x0123;
  // The negative id checks that font ids are read as signed. Of the two names, the first is the
  // one expected back.
  d.fonts = {{3, "Helvetica", "Helvetica"}, {-2, "Times", "Times-Roman"}};
  // Id 2 is already taken by a default swatch, so this entry must replace its channels, while id
  // 40 is new and must be appended.
  d.colours = {{2, 0x8000, 0xFFFF, 0, "Brick"}, {40, 0, 0x8000, 0xFFFF, "Sea"}};
  // The low-order byte of the style word decides: 0x0001 is bold, 0x0102 is italic alone. The runs
  // of the stories below refer to these two entries by index.
  d.char_formats = {{3, 0x0001, 12, 1}, {5, 0x0102, 9.5, 40}};
  // Counts records from the front of the page list, so the master page has to be first in d.pages.
  d.master_pages = 1;

  PageModelV3 master;
  ObjectModelV3 folio = object(KindV3::kTextBox, tvtest::kShapeRectangle);
  // This story is stored second but met first, because the master page is read before the body
  // pages. The expected story order depends on that.
  folio.story = kMasterStory;
  master.objects.push_back(folio);
  master.objects.push_back(object(KindV3::kLine, tvtest::kShapeLine));
  ObjectModelV3 rule = object(KindV3::kLine, tvtest::kShapeOrthogonalLine);
  rule.no_colour = true;
  rule.rotation = 90;
  // The first and third coordinates are equal, so the box has no extent in one direction and must
  // still come back unchanged.
  rule.bbox = {700, 36, 700, 576};
  master.objects.push_back(rule);

  PageModelV3 first;
  // Two page boxes in one record, the second starting at 612 where the first ends, make this
  // record a spread.
  first.boxes = {{0, 0, 792, 612}, {0, 612, 792, 1224}};
  ObjectModelV3 text = object(KindV3::kTextBox, tvtest::kShapeRectangle);
  text.story = kMainStory;
  text.columns = 2;
  text.text_end_record = 1;
  text.story_tail_record = 1;
  // The gradient leaves no trace in the expected object. It matters because the objects behind
  // this one must still be found at the right place.
  text.gradient = true;
  text.colour = 4;
  text.rotation = 15.5;
  text.bbox = {36, 36, 400, 576};
  first.objects.push_back(text);
  ObjectModelV3 pict = object(KindV3::kPictureBox, tvtest::kShapeRectangle);
  // An index into d.pictures. The block number that ends up in the record is known only after
  // writing, and expected_sample takes it from there.
  pict.picture = 0;
  pict.picture_front_record = 1;
  pict.picture_back_record = 1;
  pict.picture_data_record = 1;
  first.objects.push_back(pict);
  ObjectModelV3 cornered = object(KindV3::kPictureBox, tvtest::kShapeCorneredRectangle);
  cornered.picture = 1;
  cornered.no_colour = true;
  first.objects.push_back(cornered);
  first.objects.push_back(object(KindV3::kPictureBox, tvtest::kShapeOval));  // content id 0
  ObjectModelV3 polygon = object(KindV3::kPictureBox, tvtest::kShapePolygon);
  polygon.picture = 2;
  polygon.rotation = -30;
  polygon.gradient = true;
  first.objects.push_back(polygon);
  ObjectModelV3 group = object(KindV3::kGroup, tvtest::kShapeRectangle);
  // The member count is written to the record but is not part of the expected object either.
  group.members = 3;
  first.objects.push_back(group);

  PageModelV3 second;
  ObjectModelV3 continued = object(KindV3::kTextBox, tvtest::kShapeRectangle);
  continued.story = kMainStory;
  // The first paragraph with its return is 12 characters long, so this frame begins at the second
  // paragraph. A nonzero offset marks a later frame, which must not add the story a second time.
  continued.text_offset = 12;
  continued.bbox = {420, 36, 756, 576};
  second.objects.push_back(continued);
  ObjectModelV3 storyless = object(KindV3::kTextBox, tvtest::kShapeRectangle);
  // Sets the story tail word on a box that has no story at all.
  storyless.story_tail_record = 1;
  second.objects.push_back(storyless);
  if (v33) {
    // The optional end record and the gradient are each set on one shape, so boxes with and
    // without them follow one another on the same page.
    for (std::uint8_t shape = tvtest::kShapeRectangle; shape <= tvtest::kShapePolygon; ++shape) {
      ObjectModelV3 empty = object(KindV3::kEmptyBox, shape);
      empty.empty_end_record = shape == tvtest::kShapeOval ? 1 : 0;
      empty.gradient = shape == tvtest::kShapeCorneredRectangle;
      empty.colour = 40;
      second.objects.push_back(empty);
    }
    ObjectModelV3 poly_text = object(KindV3::kTextBox, tvtest::kShapePolygon);
    poly_text.story = kPolygonStory;
    second.objects.push_back(poly_text);
    second.objects.push_back(object(KindV3::kGroup, tvtest::kShapeOval));
  }

  PageModelV3 blank;  // a page without objects
  // The position decides the role: the first record is the master page, the rest are body pages.
  d.pages = {master, first, second, blank};

  tvtest::StoryModel main_story;
  main_story.text = {'H', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\r',
                     'S', 'e', 'c', 'o', 'n', 'd', ' ', 'p', 'a', 'r', 'a'};
  // The 23 characters take three blocks of 10, 10 and 3, so the change of format after character
  // 12 falls inside the second block.
  main_story.bytes_per_block = 10;
  // Pairs of format index and length. The lengths 12 and 11 add up to the whole text.
  main_story.char_runs = {{0, 12}, {1, 11}};
  tvtest::StoryModel master_story;
  // Byte 0xA5 is a bullet in Mac Roman and a yen sign in Windows-1252, so it shows which character
  // set was applied.
  master_story.text = {'F', 'o', 'l', 'i', 'o', ' ', 0xA5};
  master_story.char_runs = {{1, 7}};
  d.stories = {main_story, master_story};
  if (v33) {
    // No character runs are given, so the expected segment has no character format.
    tvtest::StoryModel poly_story;
    poly_story.text = {'P', 'o', 'l', 'y'};
    d.stories.push_back(poly_story);
  }
  // PICT pictures go into the Mac document, WMF and BMP into the Windows one. The third picture in
  // both is of the kind from which no file is made.
  if (big) {
    d.pictures = {
        {PictureKind::kPictV1, 100}, {PictureKind::kPictV2, 600}, {PictureKind::kOther, 50}};
  } else {
    d.pictures = {
        {PictureKind::kWmf, 120}, {PictureKind::kBmp, 300, 100}, {PictureKind::kOther, 50}};
  }
  return d;
}

// Builds the whole expected document from the model. The written document is needed as well,
// because story ids and picture blocks are assigned while writing.
LayoutDocument expected_sample(const DocModelV3& d, const tvtest::WrittenDocV3& w) {
  LayoutDocument e;
  e.header =
      QxpHeader{{version_code(d.version_word)}, d.version_word, d.seed, d.step, d.big_endian, true};
  e.fonts = {{3, "Helvetica"}, {-2, "Times"}};
  e.colours = defaults();
  // The channels come from the document's own colour 2, where 0x8000 becomes 128 and 0xFFFF
  // becomes 255. The name stays that of the default swatch, not "Brick".
  e.colours[2] = {"Red", 2, 128, 255, 0};
  // A colour outside the defaults is expected without a name, even though the model gives one.
  e.colours.push_back({std::nullopt, 40, 0, 128, 255});
  for (std::size_t p = 0; p < d.pages.size(); ++p) {
    PageGeom page;
    for (const auto& box : d.pages[p].boxes)
      page.page_boxes.push_back({box[0], box[1], box[2], box[3]});
    page.is_master = p < d.master_pages;
    for (const ObjectModelV3& m : d.pages[p].objects) {
      // The model's own content id stands unless a story or picture index is set, in which case
      // the id given by the writer replaces it. The sample has no object with both.
      std::uint16_t id = m.content_id;
      if (m.story) id = static_cast<std::uint16_t>(w.story_ids[*m.story]);
      if (m.picture) id = static_cast<std::uint16_t>(w.picture_blocks[*m.picture]);
      ObjectGeom o = tvtest::expected_object(m, id);
      if (m.picture) o.picture = tvtest::expected_picture(d.pictures[*m.picture]);
      page.objects.push_back(o);
    }
    e.pages.push_back(page);
  }
  // Same values as the two entries in sample_doc, in the order size, font, colour, bold, italic.
  const CharFormat regular{12, 3, 1, true, false};
  const CharFormat small{9.5, 5, 40, false, true};
  // In order of the first frame met: the master page comes first.
  e.stories.push_back({{{d.big_endian ? "Folio \u2022" : "Folio \u00A5", small, std::nullopt}},
                       w.story_ids[kMasterStory]});
  // The carriage return is expected as a line feed and belongs to the first segment, since the
  // first run of 12 characters includes it.
  e.stories.push_back(
      {{{"Hello world\n", regular, std::nullopt}, {"Second para", small, std::nullopt}},
       w.story_ids[kMainStory]});
  // The polygon box is on the last page with objects, so its story comes last.
  if (d.version_word == 0x3F) {
    e.stories.push_back({{{"Poly", std::nullopt, std::nullopt}}, w.story_ids[kPolygonStory]});
  }
  return e;
}

// Writes the sample document, reads it back and compares the result part by part, so a failure
// names the page and object concerned.
TEST(WalkV3, DocumentsDecodeToTheirModel) {
  for (std::uint16_t word : kAllWords) {
    for (bool big : {true, false}) {
      SCOPED_TRACE(testing::Message() << "version word " << word << (big ? " MM" : " II"));
      const DocModelV3 d = sample_doc(word, big);
      const tvtest::WrittenDocV3 w = tvtest::write_doc_v3(d);
      const auto got = parse_layout(w.bytes);
      ASSERT_TRUE(got.ok()) << got.error().kind;
      const LayoutDocument expected = expected_sample(d, w);
      EXPECT_EQ(got->header, expected.header);
      EXPECT_EQ(got->fonts, expected.fonts);
      EXPECT_EQ(got->colours, expected.colours);
      // The expected document has no notes, so an undamaged file must be read without a single
      // complaint.
      EXPECT_EQ(got->notes, expected.notes);
      EXPECT_EQ(got->stories, expected.stories);
      // The sizes are asserted, not just expected, because the loops below index both lists with
      // the same number.
      ASSERT_EQ(got->pages.size(), expected.pages.size());
      for (std::size_t p = 0; p < expected.pages.size(); ++p) {
        SCOPED_TRACE(testing::Message() << "page " << p + 1);
        EXPECT_EQ(got->pages[p].page_boxes, expected.pages[p].page_boxes);
        EXPECT_EQ(got->pages[p].is_master, expected.pages[p].is_master);
        ASSERT_EQ(got->pages[p].objects.size(), expected.pages[p].objects.size());
        for (std::size_t j = 0; j < expected.pages[p].objects.size(); ++j) {
          SCOPED_TRACE(testing::Message() << "object " << j + 1);
          EXPECT_EQ(got->pages[p].objects[j], expected.pages[p].objects[j]);
        }
      }
      // Covers the fields that were not compared one by one above.
      EXPECT_EQ(*got, expected);
    }
  }
}

// A small document for damage: one page of three objects.
DocModelV3 small_doc(std::uint16_t word, bool big) {
  // The notes below count on this shape: one page with three objects, none of which has a story or
  // a picture.
  DocModelV3 d;
  d.big_endian = big;
  d.version_word = word;
  PageModelV3 page;
  page.objects = {object(KindV3::kLine, tvtest::kShapeLine),
                  object(KindV3::kTextBox, tvtest::kShapeRectangle),
                  object(KindV3::kPictureBox, tvtest::kShapeOval)};
  d.pages = {page};
  return d;
}

// Each case does one kind of damage and states the exact notes, the objects kept on each page
// returned and the number of notes that concern undecoded types.
TEST(WalkV3, EachDamageGivesItsNote) {
  struct Case {
    const char* name;
    DocModelV3 doc;
    std::vector<std::string> notes;
    std::vector<std::size_t> objects_per_page;
    std::size_t undecoded = 0;  // notes on items not decoded rather than damage
  };
  std::vector<Case> cases;
  for (std::uint16_t word : {kWord31, kWord33}) {
    for (bool big : {true, false}) {
      const bool v33 = word == 0x3F;
      {
        DocModelV3 d = small_doc(word, big);
        d.pages.push_back(d.pages[0]);
        // The declared count and the records present disagree. The two pages that exist must be
        // kept in full.
        d.body_pages = 3;  // one page more than the stream holds
        cases.push_back(
            {"pages end early",
             d,
             {"Page records ended early: 2 of 3 page records, master pages included, were read."},
             {3, 3}});
      }
      {
        DocModelV3 d = small_doc(word, big);
        d.pages.push_back(PageModelV3{});
        // Without its count the second page is dropped altogether, so the expected list has a
        // single entry, for page 1.
        d.pages[1].omit_object_count = true;
        d.stream_ends_exactly = true;
        cases.push_back({"count missing",
                         d,
                         {"Page 2 is missing its object count; its objects were not decoded."},
                         {3}});
      }
      {
        // 400 bytes after the count word leave room for 11 objects.
        DocModelV3 d = small_doc(word, big);
        d.pages[0].objects.clear();
        // Twelve objects not fitting into 400 bytes while 11 do means the reader allows 34 to 36
        // bytes for the smallest object. The page itself stays, with no objects.
        d.pages[0].object_count = 12;
        d.stream_tail = 400;
        d.stream_ends_exactly = true;
        cases.push_back({"count too large",
                         d,
                         {"Page 1 claims 12 objects but only space for 11; its objects were not "
                          "decoded (corrupt count)."},
                         {0}});
      }
      {
        DocModelV3 d = small_doc(word, big);
        // The last object loses its end, and the two complete ones before it are kept.
        d.pages[0].objects[2].cut_to = 60;
        d.stream_ends_exactly = true;
        cases.push_back({"object cut short",
                         d,
                         {"Page 1: object records ended early; 2 of 3 objects were recovered on "
                          "this page."},
                         {2}});
      }
      {
        DocModelV3 d = small_doc(word, big);
        d.pages[0].objects[1] = object(KindV3::kGroup, tvtest::kShapeRectangle);
        // One member over the limit makes the record fail, so the note is the one for records that
        // end early, although the bytes are all there. The intact object behind it is lost too.
        d.pages[0].objects[1].members = 10001;
        cases.push_back({"group too large",
                         d,
                         {"Page 1: object records ended early; 1 of 3 objects were recovered on "
                          "this page."},
                         {1}});
      }
      {
        DocModelV3 d = small_doc(word, big);
        d.pages.push_back(d.pages[0]);
        // The third page is undamaged but still missing from the expected list. The walk does not
        // get past an object it cannot decode, so nothing after it is returned.
        d.pages.push_back(d.pages[0]);
        // The two versions name their types in different fields, so each needs its own damage to
        // reach the same kind of note.
        if (v33) {
          d.pages[1].objects[1].content_class = 6;
        } else {
          d.pages[1].objects[1].packed_type = 2;
        }
        const std::string what =
            v33 ? "object record with content class 6" : "object record with packed type 2";
        cases.push_back({"type not supported",
                         d,
                         {"Page 2: object 2 of 3 uses " + what +
                          ", which this build cannot decode yet. That object and the ones after "
                          "it on this page were catalogued rather than guessed."},
                         {3, 1},
                         1});
      }
      if (v33) {
        DocModelV3 d = small_doc(word, big);
        // The very first object is rejected, so the page is returned empty rather than left out.
        d.pages[0].objects[0].shape_code = 9;
        cases.push_back({"shape not supported",
                         d,
                         {"Page 1: object 1 of 3 uses object record with shape code 9, which this "
                          "build cannot decode yet. That object and the ones after it on this "
                          "page were catalogued rather than guessed."},
                         {0},
                         1});
      }
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << ", version word " << c.doc.version_word
                                    << (c.doc.big_endian ? " MM" : " II"));
    const auto got = parse_layout(tvtest::write_doc_v3(c.doc).bytes);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got->notes, c.notes);
    // Only an unsupported type or shape counts here. Truncation and bad counts must leave it at
    // zero.
    EXPECT_EQ(got->undecoded_notes, c.undecoded);
    // One entry per page returned, so comparing the lists checks the number of pages as well as
    // the objects on each.
    std::vector<std::size_t> objects;
    for (const PageGeom& p : got->pages) objects.push_back(p.objects.size());
    EXPECT_EQ(objects, c.objects_per_page);
    EXPECT_EQ(got->fonts.size(), 1u);  // the setup records stay
  }
}

// The facing document's records: a master page, then page 1 alone, pages 2
// and 3, pages 4 and 5, and page 6 alone. A note names the pages of the
// damaged record as the report and the package number them.
TEST(WalkV3, DamageNotesNameThePageTheReportShows) {
  // The two endings differ in one word, "page" or "spread", which has to agree with how the same
  // note begins.
  const std::string not_decoded_tail =
      ", which this build cannot decode yet. That object and the ones after it on this page "
      "were catalogued rather than guessed.";
  const std::string spread_tail =
      ", which this build cannot decode yet. That object and the ones after it on this spread "
      "were catalogued rather than guessed.";
  struct Case {
    const char* name;
    std::function<void(DocModelV3&)> damage;
    std::string note;
  };
  const Case cases[] = {
      {"master page", [](DocModelV3& d) { d.pages[0].objects[0].content_class = 6; },
       "Master page 1: object 1 of 1 uses object record with content class 6" + not_decoded_tail},
      {"second master page, the first one a spread",
       [](DocModelV3& d) {
         // The first master becomes a spread of two pages, yet the next one must still be called
         // master page 2: masters are numbered by record, not by page box.
         d.pages[0].boxes = {tvtest::kFacingLeft, tvtest::kFacingRight};
         d.pages.insert(d.pages.begin() + 1, d.pages[0]);
         // Has to go up with the inserted record, or that record would be taken for a body page.
         d.master_pages = 2;
         d.pages[1].objects[0].content_class = 6;
       },
       "Master page 2: object 1 of 1 uses object record with content class 6" + not_decoded_tail},
      {"page alone after the master",
       [](DocModelV3& d) { d.pages[1].objects[0].content_class = 6; },
       "Page 1: object 1 of 1 uses object record with content class 6" + not_decoded_tail},
      {"first spread", [](DocModelV3& d) { d.pages[2].objects[1].shape_code = 9; },
       "The spread of pages 2-3: object 2 of 3 uses object record with shape code 9" + spread_tail},
      {"second spread, object cut short",
       [](DocModelV3& d) {
         // Drops the record of page 6, so that the shortened object is the last thing in the
         // stream.
         d.pages.resize(4);
         d.pages[3].objects[2].cut_to = 60;
         d.stream_ends_exactly = true;
       },
       "The spread of pages 4-5: object records ended early; 2 of 3 objects were recovered on "
       "this spread."},
      {"second spread, count missing",
       [](DocModelV3& d) {
         d.pages[3].omit_object_count = true;
         d.stream_ends_exactly = true;
       },
       "The spread of pages 4-5 is missing its object count; its objects were not decoded."},
      {"page alone after the spreads",
       [](DocModelV3& d) { d.pages[4].objects[0].content_class = 6; },
       "Page 6: object 1 of 1 uses object record with content class 6" + not_decoded_tail},
  };
  for (bool big : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (big ? " MM" : " II"));
      // A new document for each case, because the damage functions change it in place.
      DocModelV3 d = tvtest::facing_doc_v3(big);
      c.damage(d);
      const auto got = parse_layout(tvtest::write_doc_v3(d).bytes);
      ASSERT_TRUE(got.ok());
      // Comparing the whole list also rules out a second note caused by the same damage.
      EXPECT_EQ(got->notes, std::vector<std::string>{c.note});
    }
  }
}

TEST(WalkV3, CountThatFitsIsReadObjectByObject) {
  // With 400 bytes after the count word, 11 objects are accepted; the zeros
  // that follow are an object of class 0, which 3.3 does not have.
  DocModelV3 d = small_doc(0x3F, true);
  d.pages[0].objects.clear();
  // One less than the count refused in the "count too large" case. The two together fix the limit
  // from both sides.
  d.pages[0].object_count = 11;
  d.stream_tail = 400;
  d.stream_ends_exactly = true;
  const auto got = parse_layout(tvtest::write_doc_v3(d).bytes);
  ASSERT_TRUE(got.ok());
  // The note says "1 of 11", which shows that the count was accepted and the reading stopped at
  // the first object.
  EXPECT_EQ(got->notes,
            std::vector<std::string>{
                "Page 1: object 1 of 11 uses object record with content class 0, which this build "
                "cannot decode yet. That object and the ones after it on this page were "
                "catalogued rather than guessed."});
}

// Damage in the setup records must give a result with the default colours and the header, and
// nothing else.
TEST(WalkV3, SetupDamageGivesTheSetupDocument) {
  for (std::uint16_t word : {kWord31Old, kWord33}) {
    for (bool big : {true, false}) {
      SCOPED_TRACE(testing::Message() << "version word " << word << (big ? " MM" : " II"));
      DocModelV3 d = small_doc(word, big);
      // Id 3 would replace the default Green. The colour list below must be the plain defaults,
      // which shows that the entry was dropped although it had been read.
      d.colours = {{3, 0, 0, 0, "Night"}};
      // Cut 10 bytes before the end of the character format record, after
      // fonts and colours were read: what they gave is dropped as well. The
      // two skipped records behind it take 7 and 15 bytes.
      DocModelV3 setup_only = d;
      setup_only.pages.clear();
      // Writing the same model without pages gives the length of the setup records alone, so the
      // cut can be measured from their end.
      const std::size_t setup_len = tvtest::record_stream_v3(setup_only, {}, {}).size();
      d.cut_stream_at = setup_len - 7 - 15 - 10;
      d.stream_ends_exactly = true;
      const auto got = parse_layout(tvtest::write_doc_v3(d).bytes);
      ASSERT_TRUE(got.ok());
      EXPECT_EQ(got->notes, std::vector<std::string>{kSetupNote});
      EXPECT_EQ(got->colours, defaults());
      EXPECT_TRUE(got->fonts.empty());
      EXPECT_TRUE(got->pages.empty());
      EXPECT_TRUE(got->stories.empty());
      // The header is read separately from the damaged records and must survive them.
      EXPECT_EQ(got->header.raw_version, word);
    }
  }
}

// The damage is at the first record that is decoded, so none of the later ones can be read either.
// That must still give one note, not one per record.
TEST(WalkV3, FontRecordPastTheStreamGivesOneNote) {
  DocModelV3 d = small_doc(0x3E, true);
  // The four skipped records take 38 bytes; cut five bytes into the font
  // record.
  d.cut_stream_at = 38 + 5;
  d.stream_ends_exactly = true;
  const auto got = parse_layout(tvtest::write_doc_v3(d).bytes);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->notes, std::vector<std::string>{kSetupNote});
  EXPECT_EQ(got->colours, defaults());
}

// A story that cannot be read must not hide the ones after it, and each story is to be listed
// once, in the order its first frame is met.
TEST(WalkV3, UndecodableStoryIsNamedAndTheOthersKeepTheirOrder) {
  DocModelV3 d = small_doc(0x3F, false);
  tvtest::StoryModel a;
  a.text = {'A'};
  tvtest::StoryModel b;
  b.text = {'B'};
  d.stories = {a, b};
  PageModelV3& page = d.pages[0];
  page.objects.clear();
  ObjectModelV3 first = object(KindV3::kTextBox, tvtest::kShapeRectangle);
  first.story = 0;
  ObjectModelV3 broken = object(KindV3::kTextBox, tvtest::kShapeOval);
  broken.content_id = 60000;    // a block far past the end of the file
  ObjectModelV3 again = first;  // a second first frame of story A adds nothing
  ObjectModelV3 last = object(KindV3::kTextBox, tvtest::kShapeRectangle);
  last.story = 1;
  ObjectModelV3 later = last;  // a later frame names its story but does not add it
  // The copied story index has to be cleared, since it would otherwise take the place of the
  // content id set next.
  later.story = std::nullopt;
  later.content_id = 61000;
  later.text_offset = 5;
  page.objects = {first, broken, again, later, last};
  const tvtest::WrittenDocV3 w = tvtest::write_doc_v3(d);
  const auto got = parse_layout(w.bytes);
  ASSERT_TRUE(got.ok());
  // There is no note about 61000. That id is used by a frame with a nonzero offset, for which no
  // story is looked up.
  EXPECT_EQ(got->notes,
            std::vector<std::string>{
                "A text box references story 60000, but that story's data could not be decoded."});
  ASSERT_EQ(got->stories.size(), 2u);
  EXPECT_EQ(got->stories[0].story_id, w.story_ids[0]);
  EXPECT_EQ(got->stories[1].story_id, w.story_ids[1]);
  // The object at index 3 is the later frame. It keeps the id from its record even though no story
  // with that id is in the result.
  EXPECT_EQ(got->pages[0].objects[3].story, 61000u);
}

// Reads each prefix of the sample document, from no bytes up to the complete file, in both byte
// orders.
TEST(WalkV3, EveryTruncationIsReadSafely) {
  for (bool big : {true, false}) {
    const ByteVec bytes = tvtest::write_doc_v3(sample_doc(0x3F, big)).bytes;
    for (std::size_t len = 0; len <= bytes.size(); ++len) {
      // A view of the first len bytes without a copy, which keeps the many passes cheap.
      const std::span<const std::uint8_t> cut(bytes.data(), len);
      const auto got = parse_layout(cut);
      // 512 bytes is the least the header check accepts. From there on damage must show up in the
      // content of the result and not as an error, so a cut right after the header still gives a
      // document.
      if (len < 512) {
        ASSERT_FALSE(got.ok()) << len;
        ASSERT_EQ(got.error().kind, HeaderError::kTooShort) << len;
      } else {
        ASSERT_TRUE(got.ok()) << len;
      }
    }
  }
}

}  // namespace
}  // namespace tarnvale::qxp::layout
