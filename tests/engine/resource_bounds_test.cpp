// Crafted documents whose chains or stories would make the run do far more
// work than their size warrants: the per-file analysis keeps to its bounds,
// writes what it can, and says in the report what was left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/process_file.h"
#include "engine/temp_folder.h"
#include "support/heavy_table_docs.h"
#include "support/shared_chain_docs.h"
#include "support/zip_reader.h"

namespace tarnvale {
namespace {

namespace fs = std::filesystem;
using tvtest::TempFolder;

bool has_limitation_starting(const FileReport& r, const std::string& start) {
  return std::any_of(r.limitations.begin(), r.limitations.end(),
                     [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

std::vector<std::string> output_names(const FileReport& r) {
  std::vector<std::string> names;
  for (const fs::path& p : r.outputs) names.push_back(p.filename().string());
  return names;
}

TEST(ResourceBounds, StoriesSharingOneRunAreLeftOutWithANote) {
  TempFolder tmp;
  tvtest::SharedStoryModel model;
  model.stories = 500;  // 16 MiB of text each, 8 GiB in all, from well under a megabyte
  const tvtest::SharedStoryDoc doc = tvtest::shared_story_doc(model);
  const FileReport r = analyze_bytes(tmp / "shared.qxd", tmp / "out", doc.bytes, false);
  EXPECT_EQ(r.status, FileStatus::recovered);
  EXPECT_EQ(r.text_boxes_recovered, 500u);
  EXPECT_EQ(r.stories_recovered, 0u);
  EXPECT_TRUE(has_limitation_starting(
      r, "500 of 500 stories were not read (from story " + std::to_string(doc.story_ids[0]) +
             " on): the stories name more text than the whole file holds (" +
             std::to_string(doc.bytes.size()) + " bytes)"));
  EXPECT_EQ(output_names(r), std::vector<std::string>{"shared.idml"});
}

TEST(ResourceBounds, BoxesSharingOnePictureStopAtTheFileSize) {
  TempFolder tmp;
  tvtest::SharedPictureModel model;
  model.boxes = 300;
  model.picture_bytes = 100 * 1024;
  const tvtest::SharedPictureDoc doc = tvtest::shared_picture_doc(model);
  const std::size_t fit = (2 * doc.bytes.size() + (1u << 20)) / doc.stream_payload;
  ASSERT_GT(fit, 0u);
  const FileReport r = analyze_bytes(tmp / "pics.qxd", tmp / "out", doc.bytes, false);
  EXPECT_EQ(r.picture_boxes_recovered, 300u);
  EXPECT_EQ(r.linked_images_found, fit);
  EXPECT_EQ(r.linked_images_missing, 300u - fit);
  EXPECT_TRUE(has_limitation_starting(
      r, std::to_string(300 - fit) +
             " of 300 pictures were not read (from the picture box on page 1 on)"));
  // The pictures that were read are written, then the package.
  EXPECT_EQ(r.outputs.size(), fit + 1);
}

TEST(ResourceBounds, IdmlLeavesOutAStoryThatWouldDwarfTheDocument) {
  TempFolder tmp;
  // 20,000 paragraph ends in a font named by 255 double quotes: about two
  // kilobytes of story part per byte of text.
  const tvtest::WrittenDocV3 doc = tvtest::many_paragraphs_doc(true, 20000);
  const tvtest::ByteVec& bytes = doc.bytes;
  const std::size_t limit = 64 * bytes.size() + (1u << 20);
  const FileReport r = analyze_bytes(tmp / "flood.qxd", tmp / "out", bytes, false);
  EXPECT_EQ(r.status, FileStatus::recovered);
  EXPECT_EQ(r.stories_recovered, 1u);
  EXPECT_EQ(r.characters_recovered, 20000u);
  ASSERT_FALSE(r.limitations.empty());
  EXPECT_EQ(r.limitations.back(),
            "The IDML package leaves out 1 story (from story " + std::to_string(doc.story_ids[0]) +
                " on): it would have made the package's stories larger than " +
                std::to_string(limit) +
                " bytes, over 64 times the document's size, which only a damaged or crafted "
                "document needs. Its text is still in the plain-text and RTF exports.");
  EXPECT_EQ(output_names(r), (std::vector<std::string>{"flood.txt", "flood.rtf", "flood.idml"}));
  const std::string package = tvtest::read_file(r.outputs.back());
  const tvtest::ZipReadResult idml =
      tvtest::read_stored_zip(std::vector<std::uint8_t>(package.begin(), package.end()));
  ASSERT_TRUE(idml.ok()) << idml.error;
  for (const tvtest::ZipItem& item : idml.items)
    EXPECT_EQ(item.name.rfind("Stories/", 0), std::string::npos);
}

TEST(ResourceBounds, LongTablesStillGiveEveryRunItsFontAndColour) {
  // Thousands of fonts and colours, each run in the last of them: every run
  // still finds its font and its colour.
  TempFolder tmp;
  const FileReport fonts =
      analyze_bytes(tmp / "fonts.qxd", tmp / "out", tvtest::many_fonts_doc(true, 3000, 500), false);
  EXPECT_EQ(fonts.fonts_noted.size(), 3000u);
  const std::string rtf = tvtest::read_file(fonts.outputs.at(1));
  EXPECT_NE(rtf.find("{\\f2999\\fs24\\b\\cf2 x}"), std::string::npos);

  const FileReport colours = analyze_bytes(tmp / "colours.qxd", tmp / "out",
                                           tvtest::many_colours_doc(false, 3000, 500), false);
  EXPECT_EQ(colours.stories_recovered, 1u);
  // The last colour (id 3099) follows the nine default swatches: the
  // 3009th entry of the colour table.
  const std::string colour_rtf = tvtest::read_file(colours.outputs.at(1));
  EXPECT_NE(colour_rtf.find("\\cf3009 x}"), std::string::npos);
}

}  // namespace
}  // namespace tarnvale
