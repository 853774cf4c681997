/*
 * Compares the package parts that hold document-wide data with text written out in full, so a
 * changed attribute, order or line feed makes a test fail. Most tests call a part writer directly
 * with small inputs and compare its whole output. The page settings take a longer way: a layout is
 * built into a package and read back, so the choice of page and the page count run as well.
 * Rectangles are given as top, left, bottom, right.
 */
#include "idml/resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idml/resources.h"  // twice: the include guard holds
#include "package_view.h"
#include "support/rich_layout.h"

namespace tarnvale::idml {
namespace {

using tvtest::kDecl;
using tvtest::kNs;
using tvtest::lines_of;

namespace lm = qxp::layout;

// The last line gets a line feed too, so a part compared with this text must end in one; an empty
// list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The box is a page box, not an object: the page has no items. With {0, 0, 792, 612} the expected
// page is 792 high and 612 wide.
lm::LayoutDocument one_page(lm::Rect box) {
  lm::LayoutDocument doc;
  doc.pages.push_back(tvtest::page({}, {box}));
  return doc;
}

TEST(DesignMap, ListsResourcesSpreadsAndStoriesInOrder) {
  const std::string expected = joined({
      kDecl,
      R"(<?aid style="50" type="document" readerVersion="6.0" featureSet="257" ?>)",
      R"(<Document xmlns:idPkg=")" + kNs + R"(" DOMVersion="8.0" Self="d">)",
      R"(<Language Self="Language/$ID/English%3a USA" Name="$ID/English: USA" SingleQuotes="&#8216;&#8217;" DoubleQuotes="&#8220;&#8221;" PrimaryLanguageName="$ID/English" SublanguageName="$ID/USA" Id="269" HyphenationVendor="Hunspell" SpellingVendor="Hunspell" />)",
      R"(<idPkg:Graphic src="Resources/Graphic.xml" />)",
      R"(<idPkg:Fonts src="Resources/Fonts.xml" />)",
      R"(<idPkg:Styles src="Resources/Styles.xml" />)",
      R"(<idPkg:Preferences src="Resources/Preferences.xml" />)",
      R"(<idPkg:Tags src="XML/Tags.xml" />)",
      R"(<idPkg:Spread src="Spreads/Spread_sp1.xml" />)",
      R"(<idPkg:Spread src="Spreads/Spread_sp2.xml" />)",
      R"(<idPkg:BackingStory src="XML/BackingStory.xml" />)",
      R"(<idPkg:Story src="Stories/Story_st7.xml" />)",
      R"(<idPkg:Story src="Stories/Story_st4294967295.xml" />)",
      R"(</Document>)",
  });
  // The count 2 gives spreads numbered from 1, while the stories keep their own ids in the order
  // given. 4294967295 is the largest 32-bit unsigned value and would show up as -1 if an id were
  // printed as signed.
  EXPECT_EQ(design_map_xml(2, {7, 4294967295u}), expected);
}

// The ampersand in A&B must come out escaped in the family's name and in the font's FontFamily,
// Name and PostScriptName.
TEST(ResourceParts, FontsEscapeTheNameInAllFourPlaces) {
  const std::string expected = joined({
      kDecl,
      R"(<idPkg:Fonts xmlns:idPkg=")" + kNs + R"(" DOMVersion="8.0">)",
      R"(<FontFamily Self="ff0" Name="Times">)",
      R"(<Font Self="ff0f" FontFamily="Times" Name="Times" PostScriptName="Times" Status="Unknown" FontStyleName="Regular" FontType="Unknown" WritingScript="0" />)",
      R"(</FontFamily>)",
      R"(<FontFamily Self="ff1" Name="A&amp;B">)",
      R"(<Font Self="ff1f" FontFamily="A&amp;B" Name="A&amp;B" PostScriptName="A&amp;B" Status="Unknown" FontStyleName="Regular" FontType="Unknown" WritingScript="0" />)",
      R"(</FontFamily>)",
      R"(</idPkg:Fonts>)",
  });
  // Self counts positions, not font ids.
  EXPECT_EQ(fonts_xml({{40, "Times"}, {-3, "A&B"}}), expected);
  // An empty font list still gives an opened and a closed root element on separate lines, not a
  // self-closing one.
  EXPECT_EQ(fonts_xml({}),
            joined({kDecl, R"(<idPkg:Fonts xmlns:idPkg=")" + kNs + R"(" DOMVersion="8.0">)",
                    "</idPkg:Fonts>"}));
}

TEST(ResourceParts, GraphicWritesColoursThenTheNoneSwatch) {
  auto colours = tvtest::default_swatches();
  // This swatch has no name, so the expected name is made from its id: "Recovered colour 12". The
  // id also jumps from 8 to 12, which shows that Self follows the id and not the position.
  colours.push_back({std::nullopt, 12, 10, 20, 30});
  std::vector<std::string> expected = {
      kDecl, R"(<idPkg:Graphic xmlns:idPkg=")" + kNs + R"(" DOMVersion="8.0">)"};
  const char* rows[][3] = {
      {"0", "255 255 255", "White"},  {"1", "0 0 0", "Black"},
      {"2", "255 0 0", "Red"},        {"3", "0 255 0", "Green"},
      {"4", "0 0 255", "Blue"},       {"5", "1 160 198", "Cyan"},
      {"6", "239 4 127", "Magenta"},  {"7", "255 255 0", "Yellow"},
      {"8", "0 0 0", "Registration"}, {"12", "10 20 30", "Recovered colour 12"},
  };
  for (const auto& [id, rgb, name] : rows) {
    expected.push_back(
        std::string(R"(<Color Self="Color/u)") + id +
        R"(" Model="Process" Space="RGB" ColorValue=")" + rgb +
        R"(" ColorOverride="Normal" AlternateSpace="NoAlternateColor" Name=")" + name +
        R"(" ColorEditable="true" ColorRemovable="true" Visible="true" SwatchCreatorID="7937" />)");
  }
  // Kept in its own variable because it is expected twice: after the colours, and alone when there
  // are none.
  const std::string none =
      R"(<Swatch Self="Swatch/None" Name="None" ColorEditable="false" ColorRemovable="false" Visible="true" SwatchCreatorID="7937" />)";
  expected.push_back(none);
  expected.push_back("</idPkg:Graphic>");
  EXPECT_EQ(graphic_xml(colours), joined(expected));

  EXPECT_EQ(lines_of(graphic_xml({})),
            (std::vector<std::string>{expected[0], expected[1], none, "</idPkg:Graphic>"}));
}

TEST(ResourceParts, StylesTagsAndBackingStoryAreFixed) {
  const std::string styles_body = joined({
      R"(<RootCharacterStyleGroup Self="rcsg">)",
      R"(<CharacterStyle Self="CharacterStyle/$ID/[No character style]" Name="$ID/[No character style]" />)",
      R"(</RootCharacterStyleGroup>)",
      R"(<RootParagraphStyleGroup Self="rpsg">)",
      R"(<ParagraphStyle Self="ParagraphStyle/$ID/[No paragraph style]" Name="$ID/[No paragraph style]" />)",
      R"(<ParagraphStyle Self="ParagraphStyle/$ID/NormalParagraphStyle" Name="$ID/NormalParagraphStyle" />)",
      R"(</RootParagraphStyleGroup>)",
      R"(<RootCellStyleGroup Self="rcellsg">)",
      R"(<CellStyle Self="CellStyle/$ID/[None]" Name="$ID/[None]" />)",
      R"(</RootCellStyleGroup>)",
      R"(<RootTableStyleGroup Self="rtsg">)",
      R"(<TableStyle Self="TableStyle/$ID/[No table style]" Name="$ID/[No table style]" />)",
      R"(</RootTableStyleGroup>)",
      R"(<RootObjectStyleGroup Self="rosg">)",
      R"(<ObjectStyle Self="ObjectStyle/$ID/[None]" Name="$ID/[None]" />)",
      R"(</RootObjectStyleGroup>)",
  });
  // This checks the expected text above, not the writer: an edit that changes its length fails
  // here, before the comparison below.
  EXPECT_EQ(styles_body.size(), 804u);
  // The closing tag is appended with its own line feed, since styles_body already has one after
  // each of its lines.
  EXPECT_EQ(styles_xml(),
            joined({kDecl, R"(<idPkg:Styles xmlns:idPkg=")" + kNs + R"(" DOMVersion="8.0">)"}) +
                styles_body + "</idPkg:Styles>\n");
  EXPECT_EQ(tags_xml(),
            joined({
                kDecl,
                R"(<idPkg:Tags xmlns:idPkg=")" + kNs + R"(" DOMVersion="8.0">)",
                R"(<XMLTag Self="XMLTag/Root" Name="Root">)",
                R"(<Properties><TagColor type="enumeration">LightBlue</TagColor></Properties>)",
                R"(</XMLTag>)",
                R"(</idPkg:Tags>)",
            }));
  // MarkupTag refers to the XMLTag/Root that the tags part defines, so the two parts must change
  // together.
  EXPECT_EQ(
      backing_story_xml(),
      joined({
          kDecl,
          R"(<idPkg:BackingStory xmlns:idPkg=")" + kNs + R"(" DOMVersion="8.0">)",
          R"(<XmlStory Self="xmlstory" AppliedTOCStyle="n" TrackChanges="false" StoryTitle="$ID/" AppliedNamedGrid="n">)",
          R"(<XMLElement Self="di2" MarkupTag="XMLTag/Root" />)",
          R"(</XmlStory>)",
          R"(</idPkg:BackingStory>)",
      }));
}

// The page size comes from the first non-master page that has a box; the
// page count from every page box.
TEST(ResourceParts, PreferencesTakeTheFirstPageBox) {
  struct Case {
    const char* name;
    lm::LayoutDocument doc;
    const char* height;
    const char* width;
    const char* pages;
    const char* facing = "false";
  };
  lm::LayoutDocument later = one_page({0, 0, 100, 50});
  // Both inserts go to the front, so the final order is master, boxless page, boxed page. The size
  // must come from the third one, and the count is 2 because the master is left out.
  later.pages.insert(later.pages.begin(), tvtest::page({}, {}));                    // no box
  later.pages.insert(later.pages.begin(), tvtest::page({}, {{0, 0, 9, 9}}, true));  // master
  // Every page box is a page; a record without one is one page still.
  lm::LayoutDocument facing = one_page({0, 612, 792, 1224});
  // The pages add up to 1 + 2 + 1 = 4, and this record's two boxes turn FacingPages to true. The
  // size still comes from the first page: 792 high and 1224 - 612 = 612 wide.
  facing.pages.push_back(tvtest::page({}, {{0, 0, 792, 612}, {0, 612, 792, 1224}}));
  facing.pages.push_back(tvtest::page({}, {}));
  // A master spread alone does not make the document's pages facing.
  lm::LayoutDocument master_spread = later;
  master_spread.pages.front().page_boxes.push_back({0, 9, 9, 18});
  // Sizes are absolute differences: 792.5 to 0.25 gives 792.25 even though the bottom lies above
  // the top. A difference of 0 is written as 1.
  const Case cases[] = {
      {"Letter upright", one_page({0, 0, 792, 612}), "792", "612", "1"},
      {"Letter on its side", one_page({0, 0, 612, 792}), "612", "792", "1"},
      {"zero size", one_page({5, 5, 5, 5}), "1", "1", "1"},
      {"inverted box, offset origin", one_page({792.5, 1224, 0.25, 612}), "792.25", "612", "1"},
      {"first boxed page after a boxless one", later, "100", "50", "2"},
      {"facing pages", facing, "792", "612", "4", "true"},
      {"master spread", master_spread, "100", "50", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto view = tvtest::view_package(c.doc);
    ASSERT_TRUE(view);
    EXPECT_EQ(
        lines_of(view->part("Resources/Preferences.xml")),
        (std::vector<std::string>{
            kDecl,
            R"(<idPkg:Preferences xmlns:idPkg=")" + kNs + R"(" DOMVersion="8.0">)",
            std::string(R"(<DocumentPreference PageHeight=")") + c.height + R"(" PageWidth=")" +
                c.width + R"(" PagesPerDocument=")" + c.pages + R"(" FacingPages=")" + c.facing +
                R"(" PageBinding="LeftToRight" />)",
            R"(<ViewPreference HorizontalMeasurementUnits="Points" VerticalMeasurementUnits="Points" />)",
            "</idPkg:Preferences>",
        }));
  }
}

}  // namespace
}  // namespace tarnvale::idml
