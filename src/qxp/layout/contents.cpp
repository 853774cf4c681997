/*
 * Reads the stories and pictures that a layout walk has collected, each group under its own byte
 * budget. For each item the block chain is followed with the bytes still left as its limit, the
 * cost is subtracted, and the result is stored. An item that does not fit ends its group with one
 * note, while an undecodable story only adds a note and the loop goes on.
 */
#include "qxp/layout/contents.h"

#include <optional>

#include "qxp/chain.h"
#include "qxp/layout/picture.h"
#include "qxp/layout/story.h"

namespace tarnvale::qxp::layout {
namespace {

std::string n(std::size_t v) { return std::to_string(v); }

// What a reading may still gather, in bytes.
class Budget {
 public:
  // A file of 3 MiB gets 7 MiB; the fixed part keeps small files from having almost no allowance.
  explicit Budget(std::size_t file_size) : left_(2 * file_size + (std::size_t{1} << 20)) {}
  std::size_t left() const { return left_; }
  bool fits(std::size_t bytes) const { return bytes <= left_; }
  // The amount must not exceed left_, or the unsigned subtraction would wrap to a huge allowance;
  // read_stories calls fits() first.
  void spend(std::size_t bytes) { left_ -= bytes; }

 private:
  std::size_t left_;
};

std::string stories_left_out_note(std::size_t left_out, std::size_t total, std::uint32_t first,
                                  std::size_t file_size) {
  return n(left_out) + " of " + n(total) + " stories were not read (from story " + n(first) +
         " on): the stories name more text than the whole file holds (" + n(file_size) +
         " bytes), which happens only when their block chains overlap, so reading on would only "
         "repeat the same bytes.";
}

std::string pictures_left_out_note(std::size_t left_out, std::size_t total, std::size_t page,
                                   std::size_t file_size) {
  return n(left_out) + " of " + n(total) +
         " pictures were not read (from the picture box on page " + n(page) +
         " on): the pictures name more data than the whole file holds (" + n(file_size) +
         " bytes), which happens only when their block chains overlap, so reading on would only "
         "repeat the same bytes.";
}

}  // namespace

void read_stories(std::span<const std::uint8_t> file, bool big_endian,
                  std::span<const std::uint32_t> story_ids, const StoryFormats& formats,
                  std::vector<RecoveredStory>& stories, std::vector<std::string>& notes) {
  Budget budget(file.size());
  for (std::size_t i = 0; i < story_ids.size(); ++i) {
    const std::uint32_t id = story_ids[i];
    const auto stream = chain::chain_within(file, id, big_endian, budget.left());
    // The text size is found before any decoding, so a small stream that names a lot of text is
    // stopped before that text is gathered. When no size can be found it counts as 0 and the story
    // still goes to the parser.
    const std::optional<std::size_t> text =
        stream ? story_text_size(file, *stream, big_endian, formats.v3) : std::nullopt;
    if (!stream || !budget.fits(stream->size() + text.value_or(0))) {
      // The count includes the story that did not fit: stopping at index 3 of 10 reports 7 of 10.
      notes.push_back(
          stories_left_out_note(story_ids.size() - i, story_ids.size(), id, file.size()));
      return;
    }
    // Charged before decoding, so a story that then fails to decode has still used its share.
    budget.spend(stream->size() + text.value_or(0));
    auto story =
        parse_story_stream(file, *stream, id, big_endian, formats.chars, formats.paras, formats.v3);
    if (story) {
      stories.push_back(std::move(*story));
    } else {
      notes.push_back("A text box references story " + n(id) +
                      ", but that story's data could not be decoded.");
    }
  }
}

void read_pictures(std::span<const std::uint8_t> file, bool big_endian,
                   std::vector<PageGeom>& pages, std::vector<std::string>& notes) {
  // Counted ahead of the reading, because the note needs the full number even when the loop stops
  // early.
  std::size_t total = 0;
  for (const PageGeom& page : pages) {
    for (const ObjectGeom& o : page.objects) {
      if (o.picture_block) ++total;
    }
  }
  Budget budget(file.size());
  std::size_t read = 0;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    for (ObjectGeom& o : pages[p].objects) {
      if (!o.picture_block) continue;
      PictureRead got = sniff_picture_within(file, *o.picture_block, big_endian, budget.left());
      if (got.over_budget) {
        // Here read counts the pictures finished so far, so the one that went over is among those
        // left out. The page number is the one-based place in the vector.
        notes.push_back(pictures_left_out_note(total - read, total, p + 1, file.size()));
        return;
      }
      budget.spend(got.chain_bytes);
      o.picture = std::move(got.picture);
      // Counts the attempt, whether or not a picture came back.
      ++read;
    }
  }
}

}  // namespace tarnvale::qxp::layout
