/*
 * Builds one facing-pages layout as a 3.3 model and as a 4.x model from a single format-neutral
 * table, and derives the expected reading from that same table. records() is the source for all
 * three: object_v3() and object_v4() turn its items into each format's objects, and facing_items()
 * subtracts the page origins. A change to the table therefore moves both documents and the
 * expectation together. The stories, formats and master page are written out separately in each
 * builder, so an edit to one has to be repeated in the other.
 */
#include "support/facing_docs.h"

#include <optional>
#include <string_view>
#include <utility>

namespace tvtest {
namespace {

ByteVec raw(std::string_view text) { return ByteVec(text.begin(), text.end()); }

enum class Kind { kText, kPicture, kLine, kEmpty };

// One placed object before a format is chosen. `page` reaches neither model; facing_items() alone
// reads it, so it has to be kept in agreement with where `bbox` lies.
struct Item {
  Kind kind;
  Rect4 bbox;        // in the document's space
  std::size_t page;  // the index of the page box it lies on
  // Position in the builders' story lists: 0 the main story, 1 the sidebar, 2 the folio. Items
  // without text leave it empty.
  std::optional<std::size_t> story = {};
  // Where in its story the frame starts, 0 for the first frame. The main story is 124 characters
  // long, so the offsets 40 and 100 used below fall inside it; a shorter text would leave the last
  // frame past the end.
  std::uint32_t text_offset = 0;
  bool coloured = false;
};

struct Record {
  std::vector<Rect4> boxes;
  std::vector<Item> items;
};

// The body records; the master page holds only a folio.
std::vector<Record> records() {
  const Rect4 l = kFacingLeft;
  const Rect4 r = kFacingRight;
  return {
      // Page 1, a right-hand page alone.
      {{r}, {{.kind = Kind::kText, .bbox = {72, 1260, 794, 1802}, .page = 0, .story = 0}}},
      // Pages 2 and 3.
      {{l, r},
       {{.kind = Kind::kText,
         .bbox = {72, 648, 794, 1190},
         .page = 0,
         .story = 0,
         .text_offset = 40},
        {.kind = Kind::kPicture, .bbox = {72, 1260, 400, 1802}, .page = 1, .coloured = true},
        {.kind = Kind::kLine, .bbox = {420, 1260, 420, 1802}, .page = 1, .coloured = true}}},
      // Pages 4 and 5: a box across the gutter, centred on the binding,
      // goes to the right-hand page.
      {{l, r},
       {{.kind = Kind::kEmpty, .bbox = {100, 648, 300, 900}, .page = 0, .coloured = true},
        {.kind = Kind::kEmpty, .bbox = {400, 1124, 500, 1324}, .page = 1, .coloured = true},
        {.kind = Kind::kText, .bbox = {72, 1260, 794, 1802}, .page = 1, .story = 1}}},
      // Page 6, a left-hand page alone.
      {{l},
       {{.kind = Kind::kText,
         .bbox = {72, 648, 794, 1190},
         .page = 0,
         .story = 0,
         .text_offset = 100}}},
  };
}

// Lies on the left page in document space: less that page's origin (36, 612) it is {764, 36, 784,
// 288}.
constexpr Rect4 kFolio = {800, 648, 820, 900};

ObjectModelV3 object_v3(const Item& item) {
  ObjectModelV3 o;
  o.bbox = item.bbox;
  o.shape = item.kind == Kind::kLine ? kShapeOrthogonalLine : kShapeRectangle;
  o.kind = item.kind == Kind::kText      ? KindV3::kTextBox
           : item.kind == Kind::kPicture ? KindV3::kPictureBox
           : item.kind == Kind::kLine    ? KindV3::kLine
                                         : KindV3::kEmptyBox;
  o.story = item.story;
  o.text_offset = item.text_offset;
  // 40 is the id of the colour facing_doc_v3() defines, and has to change along with it.
  o.colour = item.coloured ? 40 : 1;
  return o;
}

DocObjectV4 object_v4(const Item& item) {
  ObjectModelV4 o;
  o.bbox = item.bbox;
  // Lines and empty boxes both become kNone here, so only the shape below tells them apart; the
  // 3.3 model has a kind for each.
  o.content_type = item.kind == Kind::kText      ? kText
                   : item.kind == Kind::kPicture ? kPicture
                                                 : kNone;
  o.shape = item.kind == Kind::kLine ? kOrthogonalLine : kRectangle;
  o.text_offset = item.text_offset;
  // Matches the colour id 9 that facing_doc_v4() defines.
  o.colour = item.coloured ? 9 : 1;
  return DocObjectV4{std::move(o), item.story, {}};
}

}  // namespace

DocModelV3 facing_doc_v3(bool big_endian) {
  DocModelV3 d;
  d.big_endian = big_endian;
  d.version_word = 0x3F;
  d.seed = big_endian ? 0x5A17 : 0x0C3D;
  d.step = big_endian ? 0x0123 : 0x0302;
  d.fonts = {{3, "Helvetica", "Helvetica"}, {5, "Palatino", "Palatino-Roman"}};
  d.colours = {{40, 0x8000, 0x2000, 0x2000, "Brick"}};
  // Runs refer to these by position: entry 0 is plain 10-point font 5 in colour 1, entry 1 is bold
  // 9-point font 3 in colour 40.
  d.char_formats = {{5, 0x0000, 10, 1}, {3, 0x0001, 9, 40}};
  // The one master record has to be pushed before the body records, which follow it in d.pages.
  d.master_pages = 1;
  PageModelV3 master;
  master.boxes = {kFacingLeft};
  ObjectModelV3 folio = object_v3({.kind = Kind::kText, .bbox = kFolio, .page = 0});
  folio.story = 2;
  master.objects.push_back(folio);
  d.pages.push_back(master);
  for (const Record& record : records()) {
    PageModelV3 page;
    page.boxes = record.boxes;
    for (const Item& item : record.items) page.objects.push_back(object_v3(item));
    d.pages.push_back(page);
  }
  StoryModel main;
  main.text =
      raw("Facing pages\rA story that starts on the first right-hand page, runs on over "
          "the spreads and ends on the last left-hand page.");
  main.bytes_per_block = 48;
  // The first run covers "Facing pages" and its carriage return, 12 + 1 = 13 bytes, in format 1;
  // the other 111 of the 124 bytes take format 0. Rewording the heading means changing both 13s.
  main.char_runs = {{1, 13}, {0, static_cast<std::uint32_t>(main.text.size() - 13)}};
  StoryModel side;
  side.text = raw("A sidebar on page 5.");
  side.char_runs = {{0, static_cast<std::uint32_t>(side.text.size())}};
  StoryModel folio_story;
  folio_story.text = raw("Field Notes");
  folio_story.char_runs = {{1, static_cast<std::uint32_t>(folio_story.text.size())}};
  // The order gives the stories the indices 0, 1 and 2 that the items and the folio use.
  d.stories = {main, side, folio_story};
  return d;
}

DocModelV4 facing_doc_v4(bool big_endian) {
  DocModelV4 m;
  m.big_endian = big_endian;
  m.seed = big_endian ? 0x6E21 : 0x13A5;
  m.step = big_endian ? 0x1B07 : 0x0C44;
  m.master_pages = 1;
  SetupModelV4& s = m.setup;
  s.fonts = {{3, "Helvetica", "Helvetica"}, {5, "Palatino", "Palatino-Roman"}};
  s.colours = {{2, 4, 9, 0, 0x8000, 0x2000, 0x2000}};
  s.char_formats = {{5, 0x0000, 10, 1}, {3, 0x0001, 9, 9}};
  // Entry 1 is the heading's: leading 11, space after 4, alignment 1.
  s.para_formats = {{0, 0, 0, 12, 0, 0, 0}, {0, 0, 0, 11, 0, 4, 1}};
  DocPageV4 master;
  master.head.boxes = {kFacingLeft};
  master.objects.push_back(object_v4({.kind = Kind::kText, .bbox = kFolio, .page = 0, .story = 2}));
  m.pages.push_back(master);
  for (const Record& record : records()) {
    DocPageV4 page;
    page.head.boxes = record.boxes;
    for (const Item& item : record.items) page.objects.push_back(object_v4(item));
    m.pages.push_back(page);
  }
  // The same texts in the same order as in facing_doc_v3(), but each run holds its own text, so
  // there are no run lengths to keep in step.
  m.stories = {
      {{{"Facing pages\r", 1, 1},
        {"A story that starts on the first right-hand page, runs on over the spreads and ends "
         "on the last left-hand page.",
         0, 0}},
       48},
      {{{"A sidebar on page 5.", 0, 0}}},
      {{{"Field Notes", 1, 0}}},
  };
  return m;
}

// Covers the body records only: out[0] belongs to the page record after the master page.
std::vector<std::vector<FacingItem>> facing_items() {
  std::vector<std::vector<FacingItem>> out;
  for (const Record& record : records()) {
    std::vector<FacingItem> items;
    for (const Item& item : record.items) {
      // The index counts within this record, so the lone left-hand page at the end is 0, like the
      // left page of a spread.
      const Rect4& box = record.boxes[item.page];
      // Left edges can be negative: the box across the gutter, {400, 1124, 500, 1324}, less the
      // right page's origin (36, 1224) becomes {364, -100, 464, 100}.
      items.push_back({item.page,
                       {item.bbox[0] - box[0], item.bbox[1] - box[1], item.bbox[2] - box[0],
                        item.bbox[3] - box[1]}});
    }
    out.push_back(std::move(items));
  }
  return out;
}

}  // namespace tvtest
