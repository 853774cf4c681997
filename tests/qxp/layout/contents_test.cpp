// Stories and pictures of a walk within the file's budget: crafted documents
// whose chains share blocks stop at the file's size with one note, and sound
// documents near that size read whole.

#include "qxp/layout/contents.h"

#include <gtest/gtest.h>

#include <string>

#include "qxp/layout/contents.h"  // twice: the include guard holds
#include "qxp/layout/parse_layout.h"
#include "support/doc_v3.h"
#include "support/shared_chain_docs.h"

namespace tarnvale::qxp::layout {
namespace {

using tvtest::ByteVec;

std::string letters(std::size_t n) {
  std::string out(n, ' ');
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>('a' + i % 26);
  return out;
}

// What the stories, and separately the pictures, of a file may gather.
std::size_t budget_of(const ByteVec& file) { return 2 * file.size() + (1u << 20); }

std::size_t text_size(const RecoveredStory& story) {
  std::size_t n = 0;
  for (const StorySegment& segment : story.segments) n += segment.text.size();
  return n;
}

TEST(ReadStories, SharedRunStopsAtTheFileSizeWithOneNote) {
  for (const bool big : {true, false}) {
    SCOPED_TRACE(big ? "MM" : "II");
    // 300 stories, each running on into one run whose text table names 200
    // blocks of 256 letters: 51,200 text bytes a story, 15 MB in all, from
    // a file of about 150 KB.
    tvtest::SharedStoryModel model;
    model.big_endian = big;
    model.stories = 300;
    model.entries = 200;
    const tvtest::SharedStoryDoc w = tvtest::shared_story_doc(model);
    ASSERT_EQ(w.text_per_story, 200u * 256u);
    const std::size_t cost = w.stream_payload + w.text_per_story;
    const std::size_t fit = budget_of(w.bytes) / cost;
    ASSERT_GT(fit, 0u);
    ASSERT_LT(fit, model.stories);

    const auto doc = parse_layout(w.bytes);
    ASSERT_TRUE(doc.ok());
    ASSERT_EQ(doc->stories.size(), fit);
    for (std::size_t i = 0; i < fit; ++i) {
      EXPECT_EQ(doc->stories[i].story_id, w.story_ids[i]);
      EXPECT_EQ(text_size(doc->stories[i]), w.text_per_story);
    }
    ASSERT_EQ(doc->notes.size(), 1u);
    EXPECT_EQ(doc->notes[0],
              std::to_string(model.stories - fit) + " of 300 stories were not read (from story " +
                  std::to_string(w.story_ids[fit]) +
                  " on): the stories name more text than the whole file holds (" +
                  std::to_string(w.bytes.size()) +
                  " bytes), which happens only when their block chains overlap, so reading on "
                  "would only repeat the same bytes.");
  }
}

TEST(ReadStories, OneStoryNamingMoreThanTheFileIsLeftOut) {
  // At full size: 65,536 entries of 256 bytes, 16 MiB of text a story,
  // from a file of under a megabyte.
  tvtest::SharedStoryModel model;
  model.stories = 1000;
  const tvtest::SharedStoryDoc w = tvtest::shared_story_doc(model);
  ASSERT_LT(w.bytes.size(), 1u << 20);
  const auto doc = parse_layout(w.bytes);
  ASSERT_TRUE(doc.ok());
  EXPECT_TRUE(doc->stories.empty());
  ASSERT_EQ(doc->notes.size(), 1u);
  EXPECT_EQ(doc->notes[0].rfind("1000 of 1000 stories were not read (from story " +
                                    std::to_string(w.story_ids[0]) + " on)",
                                0),
            0u);
}

TEST(ReadStories, IdsIntoTheRecordStreamCostOnePassAtMost) {
  // Damaged ids naming blocks 3, 4, 5 ... of the record stream: each chain
  // runs on to the end of the stream, so reading them all would read the
  // stream 1,000 times (about 70 MB from a 140 KB file). The reading stops
  // within its budget instead.
  const ByteVec bytes = tvtest::stories_in_record_stream_doc(true, 1000);
  const auto doc = parse_layout(bytes);
  ASSERT_TRUE(doc.ok());
  const std::size_t tried = doc->stories.size() + doc->notes.size() - 1;
  ASSERT_LT(tried, 1000u);
  // Block 3 + k starts a chain of the stream's last (blocks - k) blocks.
  const std::size_t blocks = (bytes.size() - 512) / 256;
  std::size_t gathered = 0;
  for (std::size_t k = 0; k < tried; ++k) gathered += (blocks - k) * 252;
  EXPECT_LE(gathered, budget_of(bytes));
  EXPECT_GT(gathered + (blocks - tried) * 252, budget_of(bytes));
  EXPECT_EQ(doc->notes.back().rfind(std::to_string(1000 - tried) +
                                        " of 1000 stories were not read (from story " +
                                        std::to_string(3 + tried) + " on)",
                                    0),
            0u);
}

TEST(ReadPictures, SharedChainStopsAtTheFileSizeWithOneNote) {
  for (const bool big : {true, false}) {
    SCOPED_TRACE(big ? "MM" : "II");
    // 40 picture boxes naming one picture of 64 KiB.
    tvtest::SharedPictureModel model;
    model.big_endian = big;
    model.boxes = 40;
    model.picture_bytes = 64 * 1024;
    const tvtest::SharedPictureDoc w = tvtest::shared_picture_doc(model);
    const std::size_t fit = budget_of(w.bytes) / w.stream_payload;
    ASSERT_GT(fit, 0u);
    ASSERT_LT(fit, model.boxes);

    const auto doc = parse_layout(w.bytes);
    ASSERT_TRUE(doc.ok());
    ASSERT_EQ(doc->pages.size(), 1u);
    const auto& objects = doc->pages[0].objects;
    ASSERT_EQ(objects.size(), model.boxes);
    for (std::size_t i = 0; i < objects.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(objects[i].picture_block, w.picture_block);
      EXPECT_EQ(objects[i].picture.has_value(), i < fit);
      if (i < fit) {
        EXPECT_EQ(objects[i].picture->ext, big ? "pict" : "bmp");
      }
    }
    ASSERT_EQ(doc->notes.size(), 1u);
    EXPECT_EQ(doc->notes[0],
              std::to_string(model.boxes - fit) +
                  " of 40 pictures were not read (from the picture box on page 1 on): the "
                  "pictures name more data than the whole file holds (" +
                  std::to_string(w.bytes.size()) +
                  " bytes), which happens only when their block chains overlap, so reading on "
                  "would only repeat the same bytes.");
  }
}

TEST(ReadContents, SoundDocumentsNearTheFileSizeReadWhole) {
  // Text and a picture that fill nearly the whole file: every block belongs
  // to one chain, so nothing is left out.
  tvtest::DocModelV3 d;
  d.version_word = 0x3F;
  tvtest::PageModelV3 page;
  tvtest::ObjectModelV3 text;
  text.kind = tvtest::KindV3::kTextBox;
  text.story = 0;
  page.objects.push_back(text);
  tvtest::ObjectModelV3 second = text;
  second.story = 1;
  page.objects.push_back(second);
  tvtest::ObjectModelV3 picture;
  picture.kind = tvtest::KindV3::kPictureBox;
  picture.picture = 0;
  page.objects.push_back(picture);
  d.pages = {page};
  tvtest::StoryModel big_story;
  const std::string body = letters(150000);
  big_story.text.assign(body.begin(), body.end());
  tvtest::StoryModel small_story;
  small_story.text = {'E', 'n', 'd'};
  d.stories = {big_story, small_story};
  d.pictures = {{tvtest::PictureKind::kPictV2, 60000}};
  const tvtest::WrittenDocV3 w = tvtest::write_doc_v3(d);
  ASSERT_LT(w.bytes.size(), 150000u + 60000u + 20000u);

  const auto doc = parse_layout(w.bytes);
  ASSERT_TRUE(doc.ok());
  EXPECT_TRUE(doc->notes.empty());
  ASSERT_EQ(doc->stories.size(), 2u);
  EXPECT_EQ(text_size(doc->stories[0]), 150000u);
  EXPECT_EQ(doc->stories[1].segments.back().text, "End");
  ASSERT_TRUE(doc->pages[0].objects[2].picture.has_value());
  ASSERT_TRUE(doc->pages[0].objects[2].picture->bytes.has_value());
  // The picture's chain is 239 single blocks of 252 bytes (60,228 bytes, the
  // last one padded); the PICT file is 512 zeros and the chain from byte 4.
  EXPECT_EQ(doc->pages[0].objects[2].picture->bytes->size(), 512u + 239u * 252u - 4u);
}

}  // namespace
}  // namespace tarnvale::qxp::layout
