/*
 * Builds small layouts in memory, turns them into packages and checks the spread parts as text:
 * pages, item elements, placement, colours, outlines and the links between text frames. The usual
 * path is layout, package, read-back, then a line picked by position or by the item's Self id. An
 * id such as sp2o0 joins the spread's number, counted without master pages, and the object's index
 * on its page. Rectangles are top, left, bottom, right, but transforms end in x then y, with y
 * measured from the middle of the page height.
 */
#include "idml/spread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idml/spread.h"  // twice: the include guard holds
#include "package_view.h"
#include "qxp/layout/v3/object_record.h"
#include "qxp/layout/v4/object_record.h"
#include "support/doc_v3.h"
#include "support/object_records_v4.h"
#include "support/rich_layout.h"

namespace tarnvale::idml {
namespace {

namespace lm = qxp::layout;
using tvtest::kDecl;
using tvtest::kNs;
using tvtest::lines_of;
using tvtest::page;
using tvtest::text_box;

// The anchor and both direction points are the same, which makes a straight corner with no curve.
// xy is the text "x y".
std::string corner(const std::string& xy) {
  return R"(<PathPointType Anchor=")" + xy + R"(" LeftDirection=")" + xy + R"(" RightDirection=")" +
         xy + R"(" />)";
}

std::string path(bool open, const std::string& points) {
  return std::string(R"(<Properties><PathGeometry><GeometryPathType PathOpen=")") +
         (open ? "true" : "false") + R"("><PathPointArray>)" + points +
         "</PathPointArray></GeometryPathType></PathGeometry></Properties>";
}

// The line of the item whose Self is `id` in the document's spread N, or "".
std::string item_line(const lm::LayoutDocument& doc, int spread, const std::string& id) {
  const auto view = tvtest::view_package(doc);
  if (!view) return "<no package>";
  for (const std::string& line :
       lines_of(view->part("Spreads/Spread_sp" + std::to_string(spread) + ".xml"))) {
    // The quotes are part of the search, so sp1o1 does not match sp1o10 or sp1o11, and sp1o8 does
    // not match its image sp1o8img.
    if (line.find("Self=\"" + id + "\"") != std::string::npos) return line;
  }
  return "";
}

lm::LayoutDocument one_page(std::vector<lm::ObjectGeom> objects) {
  lm::LayoutDocument doc;
  doc.colours = tvtest::default_swatches();
  doc.pages.push_back(page(std::move(objects)));
  return doc;
}

// Everything between ItemTransform=" and the next quote.
std::string transform_of(const std::string& line) {
  const std::string key = "ItemTransform=\"";
  // The first match is taken, so for a picture box this is the frame's own transform and not that
  // of the image inside it.
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return "<none>";
  const std::size_t start = at + key.size();
  return line.substr(start, line.find('"', start) - start);
}

// The box has top 72, left 72, bottom 720 and right 540, so it is 468 wide and 648 high. It is
// placed at x 72 and y 72 - 396 = -324, and its corners run top left, bottom left, bottom right,
// top right.
TEST(SpreadPart, WorkedExampleByteForByte) {
  lm::ObjectGeom frame = text_box({72, 72, 720, 540}, 7);
  frame.columns.reset();
  lm::LayoutDocument doc = one_page({frame});
  doc.colours.clear();
  doc.stories.push_back(tvtest::story(7, {tvtest::segment("x")}));
  const auto view = tvtest::view_package(doc);
  ASSERT_TRUE(view);
  EXPECT_EQ(
      lines_of(view->part("Spreads/Spread_sp1.xml")),
      (std::vector<std::string>{
          kDecl,
          R"(<idPkg:Spread xmlns:idPkg=")" + kNs + R"(" DOMVersion="8.0">)",
          R"(<Spread Self="sp1" PageCount="1" BindingLocation="0" AllowPageShuffle="true" ShowMasterItems="true" ItemTransform="1 0 0 1 0 0">)",
          R"(<Page Self="sp1p" Name="1" AppliedMaster="n" OverrideList="" TabOrder="" GeometricBounds="0 0 792 612" ItemTransform="1 0 0 1 0 -396" />)",
          R"(<TextFrame Self="sp1o0" ParentStory="st7" ContentType="TextType" PreviousTextFrame="n" NextTextFrame="n" ItemTransform="1 0 0 1 72 -324"><Properties><PathGeometry><GeometryPathType PathOpen="false"><PathPointArray><PathPointType Anchor="0 0" LeftDirection="0 0" RightDirection="0 0" /><PathPointType Anchor="0 648" LeftDirection="0 648" RightDirection="0 648" /><PathPointType Anchor="468 648" LeftDirection="468 648" RightDirection="468 648" /><PathPointType Anchor="468 0" LeftDirection="468 0" RightDirection="468 0" /></PathPointArray></GeometryPathType></PathGeometry></Properties><TextFramePreference TextColumnCount="1" /></TextFrame>)",
          "</Spread>",
          "</idPkg:Spread>",
      }));
  EXPECT_EQ(view->part("Spreads/Spread_sp1.xml").back(), '\n');
}

TEST(SpreadPart, PageBoxSetsBoundsAndOrigin) {
  // The same item stands on three pages. On the Letter pages it lands at x 50, y 100 - 396 = -296.
  // On the page whose box has top 10 and left 20 and is 400 high, it lands at x 50 - 20 = 30, y
  // 100 - 10 - 200 = -110.
  lm::LayoutDocument doc = one_page({tvtest::empty_box({100, 50, 200, 150})});
  doc.pages.push_back(page({tvtest::empty_box({100, 50, 200, 150})}, {}));
  doc.pages.push_back(page({tvtest::empty_box({100, 50, 200, 150})}, {{10, 20, 410, 320}}));
  const auto view = tvtest::view_package(doc);
  ASSERT_TRUE(view);
  struct Case {
    int spread;
    const char* page_line;
    const char* transform;
  };
  const Case cases[] = {
      {1,
       R"(<Page Self="sp1p" Name="1" AppliedMaster="n" OverrideList="" TabOrder="" GeometricBounds="0 0 792 612" ItemTransform="1 0 0 1 0 -396" />)",
       "1 0 0 1 50 -296"},
      // No page box: a Letter page.
      {2,
       R"(<Page Self="sp2p" Name="2" AppliedMaster="n" OverrideList="" TabOrder="" GeometricBounds="0 0 792 612" ItemTransform="1 0 0 1 0 -396" />)",
       "1 0 0 1 50 -296"},
      // A box away from the origin: items are placed relative to it.
      {3,
       R"(<Page Self="sp3p" Name="3" AppliedMaster="n" OverrideList="" TabOrder="" GeometricBounds="0 0 400 300" ItemTransform="1 0 0 1 0 -200" />)",
       "1 0 0 1 30 -110"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spread);
    const auto lines =
        lines_of(view->part("Spreads/Spread_sp" + std::to_string(c.spread) + ".xml"));
    // Declaration, root, spread, page, one item and two closing tags: this makes lines[3] the page
    // and lines[4] the item.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[3], c.page_line);
    EXPECT_EQ(transform_of(lines[4]), c.transform);
    EXPECT_NE(lines[4].find(path(
                  false, corner("0 0") + corner("0 100") + corner("100 100") + corner("100 0"))),
              std::string::npos);
  }
}

// A facing-pages spread: the left page ends at the binding (x = 0), the
// right page starts there; each item keeps its place on the page whose span
// holds its centre, and page names run on across spreads.
TEST(SpreadPart, TwoPageBoxesMakeAFacingSpread) {
  // This empty page takes the name 1, so the facing spread that follows starts with the name 2 on
  // its left page.
  lm::LayoutDocument doc = one_page({});
  const lm::Rect left_page = {36, 612, 828, 1224};
  const lm::Rect right_page = {36, 1224, 828, 1836};
  // Its centre is at x (1260 + 1802) / 2 = 1531, inside the right page's span of 1224 to 1836. The
  // rotation changes the matrix but not the placement.
  lm::ObjectGeom on_right = tvtest::empty_box({72, 1260, 794, 1802});
  on_right.rotation = 90;
  doc.pages.push_back(page({tvtest::empty_box({72, 648, 794, 1190}), on_right,
                            // Centred on the binding: the right page.
                            tvtest::empty_box({100, 1124, 200, 1324}),
                            // On the pasteboard left of both: the nearer, left page.
                            tvtest::empty_box({100, 400, 200, 500})},
                           {left_page, right_page}));
  doc.pages.push_back(page({tvtest::empty_box({72, 648, 794, 1190})}, {left_page}));
  const auto view = tvtest::view_package(doc);
  ASSERT_TRUE(view);
  const auto lines = lines_of(view->part("Spreads/Spread_sp2.xml"));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(
      lines[2],
      R"(<Spread Self="sp2" PageCount="2" BindingLocation="1" AllowPageShuffle="true" ShowMasterItems="true" ItemTransform="1 0 0 1 0 0">)");
  EXPECT_EQ(
      lines[3],
      R"(<Page Self="sp2p" Name="2" AppliedMaster="n" OverrideList="" TabOrder="" GeometricBounds="0 0 792 612" ItemTransform="1 0 0 1 -612 -396" />)");
  EXPECT_EQ(
      lines[4],
      R"(<Page Self="sp2p2" Name="3" AppliedMaster="n" OverrideList="" TabOrder="" GeometricBounds="0 0 792 612" ItemTransform="1 0 0 1 0 -396" />)");
  // On the left page x is 648 - 612 - 612 = -576, on the right page 1260 - 1224 = 36. The item
  // centred on the binding gets 1124 - 1224 = -100 and the one on the pasteboard 400 - 612 - 612 =
  // -824. The y is 72 - 36 - 396 = -360, or -332 for the items whose top is 100.
  EXPECT_EQ(transform_of(lines[5]), "1 0 0 1 -576 -360");
  EXPECT_EQ(transform_of(lines[6]), "0 -1 1 0 36 -360");
  EXPECT_EQ(transform_of(lines[7]), "1 0 0 1 -100 -332");
  EXPECT_EQ(transform_of(lines[8]), "1 0 0 1 -824 -332");
  EXPECT_NE(lines[5].find(
                path(false, corner("0 0") + corner("0 722") + corner("542 722") + corner("542 0"))),
            std::string::npos);

  // A lone page after the spread is named on from it; an even number is a
  // left-hand page, which InDesign puts left of the binding, so it ends
  // there and its item moves with it.
  const auto last = lines_of(view->part("Spreads/Spread_sp3.xml"));
  ASSERT_EQ(last.size(), 7u);
  EXPECT_EQ(
      last[2],
      R"(<Spread Self="sp3" PageCount="1" BindingLocation="1" AllowPageShuffle="true" ShowMasterItems="true" ItemTransform="1 0 0 1 0 0">)");
  EXPECT_EQ(
      last[3],
      R"(<Page Self="sp3p" Name="4" AppliedMaster="n" OverrideList="" TabOrder="" GeometricBounds="0 0 792 612" ItemTransform="1 0 0 1 -612 -396" />)");
  EXPECT_EQ(transform_of(last[4]), "1 0 0 1 -576 -360");

  // An odd one is a right-hand page and starts at the binding; so does
  // every page of a document without facing pages.
  doc.pages.push_back(page({tvtest::empty_box({72, 648, 794, 1190})}, {left_page}));
  // The package read earlier was built before this page was added, so the document has to be built
  // again.
  const auto odd = tvtest::view_package(doc);
  ASSERT_TRUE(odd);
  const auto lone_right = lines_of(odd->part("Spreads/Spread_sp4.xml"));
  ASSERT_EQ(lone_right.size(), 7u);
  // BindingLocation is 1 in the two spreads above, which have a page left of the binding, and 0
  // here, where the page starts at it.
  EXPECT_NE(lone_right[2].find(R"(PageCount="1" BindingLocation="0")"), std::string::npos);
  EXPECT_NE(lone_right[3].find(R"(Name="5")"), std::string::npos);
  EXPECT_NE(lone_right[3].find(R"(ItemTransform="1 0 0 1 0 -396")"), std::string::npos);
  EXPECT_EQ(transform_of(lone_right[4]), "1 0 0 1 36 -360");
}

TEST(SpreadPart, RotationTransforms) {
  struct Case {
    double rotation;
    const char* transform;
  };
  // The matrix is cos, -sin, sin, cos, rounded to four decimals with trailing zeros dropped: -30
  // degrees gives 0.866 0.5 -0.5 0.866. Angles closer to 0 than 0.001 give the plain identity. The
  // sign of a zero is part of the compared text: at 270 the computed cosine is a tiny negative
  // number and prints as -0.
  const Case cases[] = {
      {0, "1 0 0 1 50 -296"},
      {0.0005, "1 0 0 1 50 -296"},
      {-0.0009, "1 0 0 1 50 -296"},
      {0.001, "1 -0 0 1 50 -296"},  // takes the rotated form; -sin rounds to -0
      {-0.001, "1 0 -0 1 50 -296"},
      {90, "0 -1 1 0 50 -296"},
      {180, "-1 -0 0 -1 50 -296"},
      {270, "-0 1 -1 -0 50 -296"},
      {45, "0.7071 -0.7071 0.7071 0.7071 50 -296"},
      {-30, "0.866 0.5 -0.5 0.866 50 -296"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    lm::ObjectGeom box = tvtest::empty_box({100, 50, 200, 150});
    box.rotation = c.rotation;
    EXPECT_EQ(transform_of(item_line(one_page({box}), 1, "sp1o0")), c.transform);
  }
}

TEST(SpreadPart, ElementsByKind) {
  lm::ObjectGeom straight = tvtest::line({10, 20, 110, 220});
  straight.colour = 2;
  lm::ObjectGeom grey = tvtest::line({10, 20, 110, 220});
  grey.colour = 77;  // no such colour
  lm::ObjectGeom oval = tvtest::empty_box({0, 0, 10, 20}, "oval");
  oval.colour = 3;
  // The trailing space makes this a different type name, and it comes out as a Rectangle: the
  // match on "oval" is exact.
  lm::ObjectGeom ovalish = tvtest::empty_box({0, 0, 10, 20}, "oval ");
  lm::ObjectGeom grp = tvtest::group({0, 0, 10, 20});
  lm::ObjectGeom round_group = tvtest::group({0, 0, 10, 20}, "oval");
  // A picture box with no image bytes keeps ContentType GraphicType but gets no Image element; the
  // same goes for the next one, which has no picture at all.
  lm::ObjectGeom no_bytes = tvtest::picture_box({0, 0, 10, 20});
  no_bytes.colour = 4;
  lm::ObjectGeom no_picture = tvtest::picture_box({0, 0, 10, 20});
  no_picture.picture.reset();
  // A single byte is enough here for the Image and Link to be written. The two picture boxes ahead
  // of it take no number, so its file is doc-img1.wmf.
  lm::ObjectGeom wmf = tvtest::picture_box({0, 0, 10, 20}, std::vector<std::uint8_t>{1}, "wmf");
  lm::ObjectGeom storyless = text_box({0, 0, 10, 20}, std::nullopt);
  storyless.columns = 3;
  storyless.colour = 99;
  lm::ObjectGeom zero_columns = text_box({0, 0, 10, 20}, std::nullopt);
  zero_columns.columns = 0;
  lm::ObjectGeom on_path = tvtest::text_path({0, 0, 10, 20}, std::nullopt);

  // The position in this list sets the id, sp1o0 to sp1o11, so an object added in the middle
  // shifts the ids expected below.
  lm::LayoutDocument doc = one_page({straight, grey, oval, ovalish, grp, round_group, no_bytes,
                                     no_picture, wmf, storyless, zero_columns, on_path});
  // "doc-img1.wmf" is the first picture of the document.
  const std::string rect =
      path(false, corner("0 0") + corner("0 10") + corner("20 10") + corner("20 0"));
  const std::string t = R"( ItemTransform="1 0 0 1 0 -396">)";
  const std::string line_path = path(true, corner("0 0") + corner("200 100"));
  // The line's box has top 10 and left 20, hence x 20 and y 10 - 396 = -386. Its open path runs
  // 220 - 20 = 200 across and 110 - 10 = 100 down.
  const std::string lt = R"( ItemTransform="1 0 0 1 20 -386">)";
  struct Case {
    const char* id;
    std::string line;
  };
  const Case cases[] = {
      {"sp1o0", R"(<GraphicLine Self="sp1o0" ContentType="Unassigned" StrokeColor="Color/u2")" +
                    lt + line_path + "</GraphicLine>"},
      {"sp1o1",
       R"(<GraphicLine Self="sp1o1" ContentType="Unassigned")" + lt + line_path + "</GraphicLine>"},
      {"sp1o2", R"(<Oval Self="sp1o2" ContentType="Unassigned" FillColor="Color/u3")" + t + rect +
                    "</Oval>"},
      {"sp1o3", R"(<Rectangle Self="sp1o3" ContentType="Unassigned")" + t + rect + "</Rectangle>"},
      {"sp1o4", R"(<Rectangle Self="sp1o4" ContentType="Unassigned")" + t + rect + "</Rectangle>"},
      {"sp1o5", R"(<Oval Self="sp1o5" ContentType="Unassigned")" + t + rect + "</Oval>"},
      {"sp1o6", R"(<Rectangle Self="sp1o6" ContentType="GraphicType" FillColor="Color/u4")" + t +
                    rect + "</Rectangle>"},
      {"sp1o7", R"(<Rectangle Self="sp1o7" ContentType="GraphicType")" + t + rect + "</Rectangle>"},
      {"sp1o8",
       R"(<Rectangle Self="sp1o8" ContentType="GraphicType")" + t + rect +
           R"(<Image Self="sp1o8img" ItemTransform="1 0 0 1 0 0"><Properties><GraphicBounds Left="0" Top="0" Right="20" Bottom="10" /></Properties><Link Self="sp1o8lnk" LinkResourceURI="file:doc-img1.wmf" LinkResourceFormat="$ID/WMF" StoredState="Normal" /></Image></Rectangle>)"},
      {"sp1o9",
       R"(<TextFrame Self="sp1o9" ParentStory="n" ContentType="TextType" PreviousTextFrame="n" NextTextFrame="n")" +
           t + rect + R"(<TextFramePreference TextColumnCount="3" /></TextFrame>)"},
      {"sp1o10",
       R"(<TextFrame Self="sp1o10" ParentStory="n" ContentType="TextType" PreviousTextFrame="n" NextTextFrame="n")" +
           t + rect + R"(<TextFramePreference TextColumnCount="1" /></TextFrame>)"},
      {"sp1o11",
       R"(<TextFrame Self="sp1o11" ParentStory="n" ContentType="TextType" PreviousTextFrame="n" NextTextFrame="n")" +
           t + rect + R"(<TextFramePreference TextColumnCount="1" /></TextFrame>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(item_line(doc, 1, c.id), c.line);
  }
}

// The attributes between an item's content type and its frame links or
// transform: its colour and tint.
std::string colour_attributes(const std::string& line) {
  const std::string key = "ContentType=\"";
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return "<none>";
  // Skips the content type's value and its closing quote. The result keeps the space before the
  // first attribute, which is why the expected strings start with one.
  const std::size_t start = line.find('"', at + key.size()) + 1;
  // Text frames have their frame links before the transform, so this end is tried first; otherwise
  // the links would be taken for colour attributes.
  std::size_t end = line.find(" PreviousTextFrame=", start);
  if (end == std::string::npos) end = line.find(" ItemTransform=", start);
  return line.substr(start, end - start);
}

// The shade is encoded into a 3.x or 4.x object record, decoded by the reader, put on a page and
// read from the written part. A shade of 1 or one outside 0 to 1 leaves out the tint but keeps the
// colour; the no-colour bit removes both.
TEST(SpreadPart, ShadeOfTheRecordBecomesTheTint) {
  struct Case {
    const char* name;
    double shade;  // as stored, 16.16
    bool no_colour;
    const char* tint;  // nullptr: no tint attribute
  };
  const Case cases[] = {
      {"0%", 0, false, "0"},
      {"20%", 13107 / 65536.0, false, "20"},
      {"100%", 1, false, nullptr},
      {"below 0", -0.5, false, nullptr},
      {"above 100%", 1.5, false, nullptr},
      {"no-colour bit", 0.5, true, nullptr},
  };
  // The same key goes to the record builders and to the readers, so that the one can decode what
  // the other encoded.
  constexpr std::uint16_t kKey = 0x2C61;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Read {
      std::string what;
      lm::ObjectGeom object;
      std::string colour;  // without the tint
      const char* tint_name;
    };
    std::vector<Read> reads;
    for (bool v33 : {false, true}) {
      // A 3.x text box in Black, as a real 3.1 document has its boxes.
      tvtest::ObjectModelV3 m;
      m.kind = tvtest::KindV3::kTextBox;
      m.colour = 1;
      m.shade = c.shade;
      m.no_colour = c.no_colour;
      const bool big = v33;  // 3.1 from Windows, 3.3 from a Mac
      const tvtest::ByteVec bytes = tvtest::object_record_v3(big, v33, kKey, m, 0);
      lm::Cur cur(bytes, big);
      const lm::ObjectRecordV3 r = lm::read_object_v3(cur, kKey, v33);
      ASSERT_EQ(r.status, lm::ObjectRecordV3::Status::kObject);
      reads.push_back(
          {v33 ? "3.3 box" : "3.1 box", r.object, R"( FillColor="Color/u1")", "FillTint"});
    }
    for (std::uint8_t shape : {tvtest::kRectangle, tvtest::kLine}) {
      tvtest::ObjectModelV4 m;
      m.shape = shape;
      m.bbox = {10, 20, 110, 220};
      m.colour = shape == tvtest::kLine ? 2 : 0;
      m.shade = c.shade;
      m.no_colour = c.no_colour;
      tvtest::ScrambleV4 s(kKey, 0x35);
      const tvtest::ByteVec bytes = tvtest::object_record_v4(false, s, m);
      lm::Cur cur(bytes, false);
      qxp::deob::Deob4 d{kKey, 0x35};
      const lm::ObjectStep step = lm::read_object_v4(cur, d);
      ASSERT_TRUE(std::holds_alternative<lm::ObjectGeom>(step));
      if (shape == tvtest::kLine) {
        reads.push_back({"4.x line", std::get<lm::ObjectGeom>(step), R"( StrokeColor="Color/u2")",
                         "StrokeTint"});
      } else {
        reads.push_back(
            {"4.x box", std::get<lm::ObjectGeom>(step), R"( FillColor="Color/u0")", "FillTint"});
      }
    }
    for (const Read& r : reads) {
      SCOPED_TRACE(r.what);
      // The comparison can be exact because a 16.16 value fits a double without rounding. It also
      // shows that the reader keeps -0.5 and 1.5 as they are; their tint is left out later, when
      // the part is written.
      EXPECT_EQ(r.object.shade, c.shade);
      std::string expected = c.no_colour ? "" : r.colour;
      if (c.tint) expected += std::string(" ") + r.tint_name + "=\"" + c.tint + "\"";
      EXPECT_EQ(colour_attributes(item_line(one_page({r.object}), 1, "sp1o0")), expected);
    }
  }
}

TEST(SpreadPart, TintIsThePercentRoundedToTwoDecimals) {
  struct Case {
    double shade;
    std::uint16_t colour;
    std::string attributes;
  };
  // 21845 / 65536 is 33.3328%, written as 33.33. 65535 / 65536 is 99.998%, which rounds to 100 but
  // still gets a FillTint, while a shade of exactly 1 gets none: the limit applies before
  // rounding.
  const Case cases[] = {
      {21845 / 65536.0, 3, R"( FillColor="Color/u3" FillTint="33.33")"},
      {32768 / 65536.0, 3, R"( FillColor="Color/u3" FillTint="50")"},
      {65535 / 65536.0, 3, R"( FillColor="Color/u3" FillTint="100")"},  // still below 100%
      {1 / 65536.0, 3, R"( FillColor="Color/u3" FillTint="0")"},
      {0.5, 77, ""},  // no such colour: no tint either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shade);
    lm::ObjectGeom box = tvtest::picture_box({0, 0, 10, 20});
    box.colour = c.colour;
    box.shade = c.shade;
    EXPECT_EQ(colour_attributes(item_line(one_page({box}), 1, "sp1o0")), c.attributes);
  }
}

TEST(SpreadPart, BezierOutlinesAreRelativeToTheBox) {
  lm::ObjectGeom curve = tvtest::line({650, 300, 700, 400});
  // Each point holds the anchor, left and right direction as x, y pairs in page coordinates, and
  // the box's left 300 and top 650 are subtracted. The last pair 400, 649.75 becomes 100, -0.25: a
  // direction point outside the box keeps its negative value.
  curve.bezier = std::vector<lm::BezierPoint>{{300, 700, 300, 700, 300, 700},
                                              {400, 650, 350.5, 650, 400, 649.75}};
  lm::ObjectGeom closed = tvtest::empty_box({700, 400, 760, 480}, "bezier box");
  closed.bezier =
      std::vector<lm::BezierPoint>{{400, 700, 400, 700, 400, 700}, {480, 700, 480, 700, 480, 700}};
  // This flag gives PathOpen="false"; without it the outline is written as open, as for the curve
  // and the text box here.
  closed.bezier_closed = true;
  lm::ObjectGeom framed = text_box({0, 0, 10, 10}, std::nullopt);
  framed.bezier = std::vector<lm::BezierPoint>{};
  const lm::LayoutDocument doc = one_page({curve, closed, framed});

  const std::string curve_line = item_line(doc, 1, "sp1o0");
  EXPECT_NE(
      curve_line.find(path(
          true,
          corner("0 50") +
              R"(<PathPointType Anchor="100 0" LeftDirection="50.5 0" RightDirection="100 -0.25" />)")),
      std::string::npos)
      << curve_line;
  const std::string closed_line = item_line(doc, 1, "sp1o1");
  EXPECT_NE(closed_line.find(path(false, corner("0 0") + corner("80 0"))), std::string::npos)
      << closed_line;
  // An outline with no points is still the outline the item has.
  EXPECT_NE(item_line(doc, 1, "sp1o2").find(path(true, "")), std::string::npos);
}

TEST(SpreadPart, OpenLinePathRunsCornerToCorner) {
  // The end point is the two arguments unchanged: a negative width is neither clamped nor made
  // positive.
  EXPECT_EQ(open_line_path(200, 100), (std::array<PathPoint, 2>{{{0, 0}, {200, 100}}}));
  EXPECT_EQ(open_line_path(-5, 0), (std::array<PathPoint, 2>{{{0, 0}, {-5, 0}}}));
}

TEST(SpreadPart, ObjectWithoutBoundsKeepsItsIndex) {
  lm::ObjectGeom boundless = tvtest::empty_box({0, 0, 1, 1});
  boundless.bbox.reset();
  const lm::LayoutDocument doc =
      one_page({tvtest::empty_box({0, 0, 1, 1}), tvtest::line({0, 0, 1, 1}), boundless,
                tvtest::group({0, 0, 1, 1})});
  const auto view = tvtest::view_package(doc);
  ASSERT_TRUE(view);
  const auto lines = lines_of(view->part("Spreads/Spread_sp1.xml"));
  // Four lines of head, three items and two closing tags. The ids are sp1o0, sp1o1 and sp1o3: the
  // number of the object left out is not reused.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[4].rfind(R"(<Rectangle Self="sp1o0")", 0), 0u);
  EXPECT_EQ(lines[5].rfind(R"(<GraphicLine Self="sp1o1")", 0), 0u);
  EXPECT_EQ(lines[6].rfind(R"(<Rectangle Self="sp1o3")", 0), 0u);
}

// The links expected of one text frame. previous and next hold the ids of other frames, and n
// stands for no story or no neighbour.
struct Neighbours {
  const char* id;
  const char* story;
  const char* previous;
  const char* next;
};

void expect_threading(const lm::LayoutDocument& doc, const std::vector<Neighbours>& frames) {
  const auto view = tvtest::view_package(doc);
  ASSERT_TRUE(view);
  for (const Neighbours& f : frames) {
    SCOPED_TRACE(f.id);
    // The part of the id before the o names the spread, so sp2o0 is looked for in Spread_sp2.xml.
    const std::string spread = std::string(f.id).substr(0, std::string(f.id).find('o'));
    const std::string text = view->part("Spreads/Spread_" + spread + ".xml");
    // This leaves no room for a colour between ContentType and the links; the documents passed in
    // have no swatches, so none is expected.
    const std::string head = std::string(R"(<TextFrame Self=")") + f.id + R"(" ParentStory=")" +
                             f.story + R"(" ContentType="TextType" PreviousTextFrame=")" +
                             f.previous + R"(" NextTextFrame=")" + f.next + R"(" )";
    EXPECT_NE(text.find(head), std::string::npos) << text;
  }
}

TEST(Threading, ChainsFramesByOffsetAcrossPages) {
  lm::LayoutDocument doc;
  // The offsets 0, 120 and 40 put the frame on page 2 between the two on page 1: the chain follows
  // the offset, not the page, and so goes to page 2 and back.
  doc.pages = {page({text_box({0, 0, 9, 9}, 5, 0), text_box({0, 0, 9, 9}, 5, 120)}),
               page({text_box({0, 0, 9, 9}, 5, 40)})};
  doc.stories.push_back(tvtest::story(5, {tvtest::segment("x")}));
  expect_threading(doc, {{"sp1o0", "st5", "n", "sp2o0"},
                         {"sp2o0", "st5", "sp1o0", "sp1o1"},
                         {"sp1o1", "st5", "sp2o0", "n"}});
}

TEST(Threading, EqualOffsetsKeepPageThenItemOrder) {
  lm::LayoutDocument doc;
  // Offset 0 puts sp1o1 first although it is the second item. The three frames at 80 follow by
  // page, then by item, so the ordering must not swap frames with equal offsets.
  doc.pages = {page({text_box({0, 0, 9, 9}, 5, 80), text_box({0, 0, 9, 9}, 5, 0)}),
               page({text_box({0, 0, 9, 9}, 5, 80), text_box({0, 0, 9, 9}, 5, 80)})};
  doc.stories.push_back(tvtest::story(5, {tvtest::segment("x")}));
  expect_threading(doc, {{"sp1o1", "st5", "n", "sp1o0"},
                         {"sp1o0", "st5", "sp1o1", "sp2o0"},
                         {"sp2o0", "st5", "sp1o0", "sp2o1"},
                         {"sp2o1", "st5", "sp2o0", "n"}});
}

// Every reference stays inside the package: frames without bounds have no
// element, so the chain runs past them; a story that is not written is shown
// by no frame, and its frames are not chained.
TEST(Threading, LeavesOutWhatThePackageDoesNotHold) {
  lm::ObjectGeom boundless = text_box({0, 0, 9, 9}, 5, 40);
  // Its offset 40 lies between 0 and 120, yet sp1o0 links straight to sp1o3; a link to sp1o1 would
  // name an element that is not in the part.
  boundless.bbox.reset();
  lm::LayoutDocument doc;
  doc.pages = {page({text_box({0, 0, 9, 9}, 6, 0)}, {{0, 0, 792, 612}}, true),
               page({text_box({0, 0, 9, 9}, 5, 0), boundless, text_box({0, 0, 9, 9}, 6, 40),
                     text_box({0, 0, 9, 9}, 5, 120), text_box({0, 0, 9, 9}, 6, 80),
                     text_box({0, 0, 9, 9}, 8, 0)})};
  // 6 starts on the master page; 8 is not among the stories.
  doc.stories = {tvtest::story(5, {tvtest::segment("x")}),
                 tvtest::story(6, {tvtest::segment("y")})};
  // Story 6 is in the document but not in the package, so its frames at 40 and 80 get n and are
  // not linked to each other. The master page takes no spread number, which is why these ids start
  // with sp1.
  expect_threading(doc, {{"sp1o0", "st5", "n", "sp1o3"},
                         {"sp1o3", "st5", "sp1o0", "n"},
                         {"sp1o2", "n", "n", "n"},
                         {"sp1o4", "n", "n", "n"},
                         {"sp1o5", "n", "n", "n"}});
}

}  // namespace
}  // namespace tarnvale::idml
