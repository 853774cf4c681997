/*
 * Builds IDML packages from small hand-made layout documents and checks what comes out: when there
 * is no package at all, which entries it holds and in what order, which pictures are taken out
 * under which names, and which stories a byte limit drops. The tests of the package's contents
 * look at it through tvtest::view_package; the others call build_idml_package themselves. The
 * tests share no fixture, so their order does not matter.
 */
#include "idml/package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "idml/package.h"  // twice: the include guard holds
#include "idml/story.h"
#include "package_view.h"
#include "support/rich_layout.h"

namespace tarnvale::idml {
namespace {

namespace lm = qxp::layout;
using tvtest::page;
using tvtest::picture_box;
using tvtest::text_box;

// What counts is a page box on a page that is not a master. The last case has a box on its master
// and a text frame on its body page, and still gives nothing.
TEST(IdmlPackage, NoPackageWithoutANonMasterPageBox) {
  struct Case {
    const char* name;
    std::vector<lm::PageGeom> pages;
  };
  const Case cases[] = {
      {"no pages", {}},
      {"master pages only",
       {page({}, {{0, 0, 792, 612}}, true), page({}, {{0, 0, 792, 612}}, true)}},
      {"body pages without boxes",
       {page({}, {{0, 0, 792, 612}}, true), page({text_box({1, 1, 9, 9}, 1)}, {})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lm::LayoutDocument doc;
    doc.pages = c.pages;
    // Every case gets a story, so text without such a page box is shown not to be enough either.
    doc.stories.push_back(tvtest::story(1, {tvtest::segment("text")}));
    EXPECT_FALSE(build_idml_package(doc, "doc"));
  }
}

TEST(IdmlPackage, BarePagesGiveTheFixedEntriesAndOneSpreadEach) {
  lm::LayoutDocument doc;
  // One master and three body pages, the second of which has an empty box list. That page still
  // gets a spread, so a box on another body page is enough for the whole document.
  doc.pages = {page({}, {{0, 0, 792, 612}}, true), page({}), page({}, {}), page({})};
  const auto view = tvtest::view_package(doc);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->names,
            (std::vector<std::string>{"mimetype", "designmap.xml", "Resources/Fonts.xml",
                                      "Resources/Graphic.xml", "Resources/Styles.xml",
                                      "Resources/Preferences.xml", "XML/Tags.xml",
                                      "XML/BackingStory.xml", "Spreads/Spread_sp1.xml",
                                      "Spreads/Spread_sp2.xml", "Spreads/Spread_sp3.xml"}));
  // The offsets below follow from the ZIP layout: a local file header takes 30 bytes, then come
  // the 8-byte entry name and, with no extra field, the 43 bytes of content, so the text ends at
  // 30 + 8 + 43 = 81.
  EXPECT_EQ(view->part("mimetype"), "application/vnd.adobe.indesign-idml-package");
  // The mimetype comes first and stored, so its text sits at a fixed place.
  EXPECT_EQ(std::string(view->bytes.begin() + 30, view->bytes.begin() + 81),
            "mimetypeapplication/vnd.adobe.indesign-idml-package");
  EXPECT_EQ(tvtest::lines_of(view->part("Resources/Fonts.xml")).size(), 3u);
  EXPECT_TRUE(view->images.empty());
}

TEST(IdmlPackage, StoriesFollowSpreadsInStoryOrder) {
  lm::LayoutDocument doc;
  // The body frames name 30 before 20, while the story list below has 20 before 30, so the order
  // expected further down is not that of the frames.
  doc.pages = {
      page({text_box({0, 0, 9, 9}, 50)}, {{0, 0, 792, 612}}, true),
      page({text_box({0, 0, 9, 9}, 30), text_box({0, 0, 9, 9}, 50, 40)}),
      page({text_box({0, 0, 9, 9}, 20), picture_box({0, 0, 9, 9}), text_box({0, 0, 9, 9}, 99)})};
  for (std::uint32_t id : {50u, 20u, 30u, 70u}) {
    doc.stories.push_back(tvtest::story(id, {tvtest::segment("s" + std::to_string(id))}));
  }
  // A second story of an id already taken is not written twice.
  doc.stories.push_back(tvtest::story(20, {tvtest::segment("again")}));
  const auto view = tvtest::view_package(doc);
  ASSERT_TRUE(view);
  // 50 starts on the master page only; 70 has no frame; 99 has no story.
  const std::vector<std::string> tail(view->names.begin() + 8, view->names.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Spreads/Spread_sp1.xml", "Spreads/Spread_sp2.xml",
                                            "Stories/Story_st20.xml", "Stories/Story_st30.xml"}));
  const auto map = tvtest::lines_of(view->part("designmap.xml"));
  // Five lines from the end take in the last spread, the backing story, both stories and the
  // closing tag, which pins the order across the kinds of reference.
  const std::vector<std::string> refs(map.end() - 5, map.end());
  EXPECT_EQ(refs, (std::vector<std::string>{R"(<idPkg:Spread src="Spreads/Spread_sp2.xml" />)",
                                            R"(<idPkg:BackingStory src="XML/BackingStory.xml" />)",
                                            R"(<idPkg:Story src="Stories/Story_st20.xml" />)",
                                            R"(<idPkg:Story src="Stories/Story_st30.xml" />)",
                                            "</Document>"}));
  // The text s20 shows that the first story of this id was kept and the later one dropped.
  EXPECT_NE(view->part("Stories/Story_st20.xml").find("<Content>s20</Content>"), std::string::npos);
}

TEST(IdmlPackage, PicturesAreNumberedAcrossPagesSkippingMasters) {
  lm::LayoutDocument doc;
  const std::vector<std::uint8_t> a = {1}, b = {2, 2}, c = {3, 3, 3}, m = {9};
  // Bytes without a bounding box. As the third object of its page, index 2, it would be the
  // element sp1o2.
  lm::ObjectGeom boundless = picture_box({0, 0, 1, 1}, b);
  boundless.bbox.reset();
  doc.pages = {page({picture_box({0, 0, 9, 9}, m)}, {{0, 0, 792, 612}}, true),
               page({picture_box({0, 0, 9, 9}, a), picture_box({0, 0, 9, 9}), boundless}), page({}),
               page({text_box({0, 0, 9, 9}, 1), picture_box({0, 0, 9, 9}, c, "bmp")})};
  const auto view = tvtest::view_package(doc, "My doc");
  ASSERT_TRUE(view);
  // Only boxes that carry bytes use up a number: a takes 1, the empty box after it none, the
  // boundless one 2, and c takes 3 two pages later. The extension is pict unless the box names
  // another.
  EXPECT_EQ(view->images,
            (std::vector<ExtractedImage>{
                {"My doc-img1.pict", a}, {"My doc-img2.pict", b}, {"My doc-img3.bmp", c}}));
  // The boundless box has no element, but its picture file is still taken out.
  EXPECT_EQ(view->part("Spreads/Spread_sp1.xml").find("sp1o2"), std::string::npos);
  EXPECT_NE(view->part("Spreads/Spread_sp3.xml").find(R"(LinkResourceURI="file:My doc-img3.bmp")"),
            std::string::npos);
}

TEST(IdmlPackage, StoriesPastTheLimitAreLeftOutInOrder) {
  // Three stories threaded through frames on one page; the limit counts the
  // bytes of the story parts together.
  lm::LayoutDocument doc;
  doc.pages = {page({text_box({0, 0, 9, 9}, 1), text_box({10, 0, 19, 9}, 2),
                     text_box({20, 0, 29, 9}, 3), text_box({30, 0, 39, 9}, 3, 7)})};
  // The second story is the longest, so the first and third together are smaller than the first
  // and second. The case with the limit one + three depends on that.
  const std::size_t lengths[] = {100, 300, 50};
  for (std::uint32_t id : {1u, 2u, 3u}) {
    doc.stories.push_back(
        tvtest::story(id, {tvtest::segment(std::string(lengths[id - 1], 'x') + "\n")}));
  }
  const DocumentLookups lookups(doc);
  // The sizes are measured with story_xml rather than written down, so the limits sit on the exact
  // byte where a story stops fitting even if the markup changes.
  const std::size_t one = story_xml(doc.stories[0], lookups).size();
  const std::size_t two = story_xml(doc.stories[1], lookups).size();
  const std::size_t three = story_xml(doc.stories[2], lookups).size();
  struct Case {
    std::size_t limit;
    std::vector<std::uint32_t> left_out;
  };
  // A limit equal to the total keeps everything, and one byte less drops the last story. Once a
  // story does not fit, the later ones go too: at one + two - 1 the second is dropped and the
  // third with it.
  const Case cases[] = {
      {one + two + three, {}},
      {one + two + three - 1, {3}},
      {one + two, {3}},
      {one + two - 1, {2, 3}},
      {one + three, {2, 3}},  // the third would fit alone, but stories go
                              // in order
      {0, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    IdmlLimits limits;
    limits.story_bytes = c.limit;
    const auto package = build_idml_package(doc, "doc", limits);
    // Even a limit of 0 must give a package: the stories go, the spread stays.
    ASSERT_TRUE(package);
    EXPECT_EQ(package->stories_left_out, c.left_out);
    const tvtest::ZipReadResult read = tvtest::read_stored_zip(package->bytes);
    ASSERT_TRUE(read.ok()) << read.error;
    const std::string spread = read.find("Spreads/Spread_sp1.xml")->text();
    for (std::uint32_t id : {1u, 2u, 3u}) {
      const bool kept = std::find(c.left_out.begin(), c.left_out.end(), id) == c.left_out.end();
      const std::string name = "Stories/Story_st" + std::to_string(id) + ".xml";
      EXPECT_EQ(read.find(name) != nullptr, kept) << name;
      // A frame of a story left out shows no story, as for any story the
      // package does not write.
      EXPECT_EQ(spread.find("ParentStory=\"st" + std::to_string(id) + "\"") != std::string::npos,
                kept);
    }
  }
  EXPECT_TRUE(build_idml_package(doc, "doc")->stories_left_out.empty());
}

TEST(IdmlPackage, SameInputSameBytes) {
  for (const tvtest::NamedLayout& layout : tvtest::rich_layouts()) {
    SCOPED_TRACE(layout.name);
    const auto first = build_idml_package(layout.document, "base");
    // The second build reads a separate copy, so bytes that depended on where the document lies in
    // memory would be likely to show up as a difference.
    const auto copy = layout.document;
    const auto second = build_idml_package(copy, "base");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->bytes, second->bytes);
    EXPECT_EQ(first->images, second->images);
  }
}

}  // namespace
}  // namespace tarnvale::idml
