#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "idml/package.h"
#include "support/rich_layout.h"

namespace tarnvale::idml {
namespace {

namespace lm = qxp::layout;

// The pictures the package links: those of the picture boxes of non-master
// pages that carry bytes, in page and record order.
std::vector<const std::vector<std::uint8_t>*> linked_pictures(const lm::LayoutDocument& document) {
  std::vector<const std::vector<std::uint8_t>*> out;
  for (const lm::PageGeom& page : document.pages) {
    if (page.is_master) continue;
    for (const lm::ObjectGeom& object : page.objects) {
      if (object.kind == lm::ObjectKind::PictureBox && object.picture && object.picture->bytes) {
        out.push_back(&*object.picture->bytes);
      }
    }
  }
  return out;
}

// Pictures run to hundreds of megabytes: the images must be the document's
// own buffers, moved, never a copy of them.
TEST(IdmlPackageTakingPictures, TheImagesAreTheDocumentsPicturesMovedNotCopied) {
  for (const tvtest::NamedLayout& layout : tvtest::rich_layouts()) {
    SCOPED_TRACE(layout.name);
    const std::vector<const std::vector<std::uint8_t>*> originals =
        linked_pictures(layout.document);
    for (const bool preview : {false, true}) {
      SCOPED_TRACE(preview ? "preview" : "export");
      lm::LayoutDocument document = layout.document;
      std::vector<const std::uint8_t*> buffers;
      for (const auto* bytes : linked_pictures(document)) buffers.push_back(bytes->data());

      const auto package = preview ? preview_idml_package(std::move(document), "base")
                                   : build_idml_package(std::move(document), "base");
      ASSERT_TRUE(package);
      EXPECT_EQ(package->bytes.empty(), preview);
      ASSERT_EQ(package->images.size(), originals.size());
      for (std::size_t i = 0; i < originals.size(); ++i) {
        EXPECT_EQ(package->images[i].bytes, *originals[i]);
        EXPECT_EQ(package->images[i].bytes.data(), buffers[i]);
      }
    }
  }
}

TEST(IdmlPackageTakingPictures, NoPageBoxGivesNeitherPackage) {
  lm::LayoutDocument document;
  document.pages = {
      tvtest::page({tvtest::picture_box({0, 0, 9, 9}, std::vector<std::uint8_t>{7})}, {})};
  EXPECT_FALSE(build_idml_package(document, "base"));
  EXPECT_FALSE(preview_idml_package(document, "base"));
}

}  // namespace
}  // namespace tarnvale::idml
