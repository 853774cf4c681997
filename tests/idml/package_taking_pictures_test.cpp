#include <gtest/gtest.h>

#include <vector>

#include "idml/package.h"
#include "support/rich_layout.h"

namespace tarnvale::idml {
namespace {

namespace lm = qxp::layout;

// Every picture box of a document with its bytes (master pages included),
// in page and record order.
std::vector<std::vector<std::uint8_t>> picture_bytes(const lm::LayoutDocument& document) {
  std::vector<std::vector<std::uint8_t>> out;
  for (const lm::PageGeom& page : document.pages) {
    for (const lm::ObjectGeom& object : page.objects) {
      if (object.picture && object.picture->bytes) out.push_back(*object.picture->bytes);
    }
  }
  return out;
}

TEST(IdmlPackageTakingPictures, GivesTheSamePackageAndEmptiesOnlyTheLinkedPictures) {
  for (const tvtest::NamedLayout& layout : tvtest::rich_layouts()) {
    SCOPED_TRACE(layout.name);
    const auto expected = build_idml_package(layout.document, "base");
    ASSERT_TRUE(expected);

    lm::LayoutDocument taken = layout.document;
    const auto package = build_idml_package_taking_pictures(taken, "base");
    ASSERT_TRUE(package);
    EXPECT_EQ(package->bytes, expected->bytes);
    EXPECT_EQ(package->images, expected->images);

    // The linked pictures are left empty; master-page pictures, which the
    // package does not link, keep their bytes.
    std::size_t emptied = 0;
    for (std::size_t p = 0; p < taken.pages.size(); ++p) {
      for (std::size_t m = 0; m < taken.pages[p].objects.size(); ++m) {
        const lm::ObjectGeom& now = taken.pages[p].objects[m];
        const lm::ObjectGeom& before = layout.document.pages[p].objects[m];
        if (!now.picture || !now.picture->bytes) continue;
        ASSERT_EQ(now.picture->ext, before.picture->ext);
        if (taken.pages[p].is_master) {
          EXPECT_EQ(now.picture->bytes, before.picture->bytes);
        } else if (now.kind == lm::ObjectKind::PictureBox) {
          EXPECT_TRUE(now.picture->bytes->empty());
          ++emptied;
        }
      }
    }
    EXPECT_EQ(emptied, expected->images.size());
  }
}

TEST(IdmlPackageTakingPictures, ADeclinedPackageLeavesTheDocumentAlone) {
  lm::LayoutDocument document;
  document.pages = {
      tvtest::page({tvtest::picture_box({0, 0, 9, 9}, std::vector<std::uint8_t>{7})}, {})};
  const std::vector<std::vector<std::uint8_t>> before = picture_bytes(document);
  EXPECT_FALSE(build_idml_package_taking_pictures(document, "base"));
  EXPECT_FALSE(preview_idml_package_taking_pictures(document, "base"));
  EXPECT_EQ(picture_bytes(document), before);
}

// A preview gets the package's pictures without its archive.
TEST(IdmlPackageTakingPictures, PreviewGivesThePicturesAlone) {
  for (const tvtest::NamedLayout& layout : tvtest::rich_layouts()) {
    SCOPED_TRACE(layout.name);
    const auto expected = build_idml_package(layout.document, "base");
    ASSERT_TRUE(expected);
    lm::LayoutDocument taken = layout.document;
    const auto preview = preview_idml_package_taking_pictures(taken, "base");
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->bytes.empty());
    EXPECT_EQ(preview->images, expected->images);
  }
}

}  // namespace
}  // namespace tarnvale::idml
