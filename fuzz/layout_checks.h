#ifndef TARNVALE_FUZZ_LAYOUT_CHECKS_H_
#define TARNVALE_FUZZ_LAYOUT_CHECKS_H_

// The promises every LayoutDocument keeps, whatever bytes it was read from.

#include <cstddef>
#include <set>

#include "base/utf8_text.h"
#include "fuzz/fuzz_check.h"
#include "qxp/layout/model.h"

namespace tarnvale::fuzz {

// `file_size` is the size of the bytes the document was read from: the
// stories, and the pictures, each gather at most twice that and 1 MiB more.
inline void check_layout(const qxp::layout::LayoutDocument& doc, std::size_t file_size) {
  // The nine default swatches come first, and ids stay unique.
  FUZZ_CHECK(doc.colours.size() >= 9);
  std::set<std::uint16_t> colour_ids;
  for (std::size_t i = 0; i < doc.colours.size(); ++i) {
    FUZZ_CHECK(colour_ids.insert(doc.colours[i].id).second);
    if (i < 9) FUZZ_CHECK(doc.colours[i].id == i && doc.colours[i].name.has_value());
  }
  FUZZ_CHECK(doc.pages.size() <= 2000);
  std::size_t picture_bytes = 0;
  std::size_t pictures = 0;
  bool masters_over = false;
  for (const qxp::layout::PageGeom& page : doc.pages) {
    FUZZ_CHECK(page.page_boxes.size() == 1 || page.page_boxes.size() == 2);
    if (!page.is_master) masters_over = true;
    FUZZ_CHECK(!(page.is_master && masters_over));
    for (const qxp::layout::ObjectGeom& o : page.objects) {
      if (o.picture) FUZZ_CHECK(o.picture->bytes.has_value() == o.picture->ext.has_value());
      if (o.bezier) FUZZ_CHECK(o.bezier->size() >= 2 && o.bezier_closed);
      if (o.picture) FUZZ_CHECK(o.picture_block.has_value());
      if (o.picture && o.picture->bytes) {
        picture_bytes += o.picture->bytes->size();
        ++pictures;
      }
    }
  }
  const std::size_t budget = 2 * file_size + (std::size_t{1} << 20);
  // A PICT file gets a 512-byte header in front of its chain.
  FUZZ_CHECK(picture_bytes <= budget + 512 * pictures);
  std::set<std::uint32_t> story_ids;
  std::size_t text_bytes = 0;
  for (const qxp::layout::RecoveredStory& story : doc.stories) {
    FUZZ_CHECK(story_ids.insert(story.story_id).second);
    FUZZ_CHECK(!story.segments.empty());
    for (const qxp::layout::StorySegment& segment : story.segments) {
      FUZZ_CHECK(is_valid_utf8(segment.text));
      text_bytes += segment.text.size();
    }
  }
  // A document byte decodes to at most three bytes of UTF-8.
  FUZZ_CHECK(text_bytes <= 3 * budget);
  for (const qxp::layout::FontEntry& font : doc.fonts) FUZZ_CHECK(is_valid_utf8(font.name));
}

}  // namespace tarnvale::fuzz

#endif  // TARNVALE_FUZZ_LAYOUT_CHECKS_H_
