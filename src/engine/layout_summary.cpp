/*
 * Reduces the decoded model to the counts, names and joined text that the report and the text
 * export use. `summarize_layout` fills one `LayoutSummary` step by step: text first, then each
 * non-master page, then fonts and colours. The file's bytes are scanned again for colours, and for
 * text or fonts when the model has none, so they must still be in memory during this call.
 */
#include "engine/layout_summary.h"

#include <cmath>
#include <utility>

#include "base/utf8_text.h"
#include "qxp/fallback_scan.h"
#include "qxp/layout/page_boxes.h"

namespace tarnvale {
namespace {

using qxp::layout::LayoutDocument;
using qxp::layout::ObjectKind;
using qxp::layout::PageGeom;

std::string join(const std::vector<std::string>& texts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i != 0) out += separator;
    out += texts[i];
  }
  return out;
}

// Makes one text per story by running its segments together without a separator, then joins the
// stories with a blank line between them.
void summarize_text(std::span<const std::uint8_t> bytes, const LayoutDocument& document,
                    LayoutSummary& summary) {
  std::vector<std::string> story_texts;
  for (const auto& story : document.stories) {
    std::string text;
    for (const auto& segment : story.segments) text += segment.text;
    story_texts.push_back(std::move(text));
  }
  // The scan is a fallback for a reading that met trouble: no stories and at least one note. A
  // document without stories or notes is taken to have no text, and is not scanned.
  if (document.stories.empty() && !document.notes.empty()) {
    for (auto& story : qxp::extract_stories(bytes, document.header)) {
      story_texts.push_back(std::move(story.text));
    }
    summary.scanned = !story_texts.empty();
  }
  summary.stories = story_texts.size();
  summary.joined = join(story_texts, "\n\n");
  // Counted over the joined text, separators included: the stories "ab" and "c" are passed on as
  // "ab\n\nc", 5 characters.
  summary.characters = count_chars(summary.joined);
}

// Text paths count as text boxes. Empty boxes and groups add to no box count, yet they can still
// count as rotated, because that test follows the switch.
void count_items(const PageGeom& page, LayoutSummary& summary) {
  for (const auto& item : page.objects) {
    switch (item.kind) {
      case ObjectKind::TextBox:
      case ObjectKind::TextPath:
        ++summary.text_boxes;
        break;
      case ObjectKind::PictureBox:
        ++summary.picture_boxes;
        if (item.picture) ++summary.pictures_found;
        break;
      case ObjectKind::Line:
        ++summary.lines;
        break;
      case ObjectKind::EmptyBox:
      case ObjectKind::Group:
        break;
    }
    // The absolute value lets turns in either direction count, while a tiny remainder such as
    // 0.005 does not.
    if (std::fabs(item.rotation) > 0.01) ++summary.rotated;
  }
}

}  // namespace

LayoutSummary summarize_layout(std::span<const std::uint8_t> bytes,
                               const LayoutDocument& document) {
  LayoutSummary summary;
  summary.label = qxp::QxpVersion::label(document.header.version.code, document.header.raw_version);
  summarize_text(bytes, document, summary);

  for (const PageGeom& page : document.pages) {
    // Masters are left out of all the page and item counts, so a document with only masters has 0
    // pages and gets no package.
    if (page.is_master) continue;
    summary.pages += qxp::layout::page_count(page);
    for (PageSummary& page_summary : summarize_pages(page)) {
      summary.page_summaries.push_back(std::move(page_summary));
    }
    count_items(page, summary);
  }

  for (const auto& font : document.fonts) summary.fonts.push_back(font.name);
  if (document.fonts.empty()) summary.fonts = qxp::extract_fonts(bytes);
  summary.colours = qxp::extract_colours(bytes);
  return summary;
}

// Boxes are ordered top, left, bottom, right. A page box {0, 612, 792, 1224} is 612 wide and 792
// high, and an item {100, 700, 150, 900} on it is placed at x 88, y 100, 200 wide and 50 high.
std::vector<PageSummary> summarize_pages(const PageGeom& page) {
  std::vector<PageSummary> summaries(qxp::layout::page_count(page));
  for (std::size_t i = 0; i < page.page_boxes.size(); ++i) {
    const auto& box = page.page_boxes[i];
    summaries[i].width = box[3] - box[1];
    summaries[i].height = box[2] - box[0];
  }
  for (const auto& item : page.objects) {
    // An item without a bounding box has no place to report, so it is missing from the page's
    // objects although `count_items` still counts it.
    if (!item.bbox) continue;
    const auto& b = *item.bbox;
    // Without a page box the items are placed from (0, 0).
    double page_top = 0;
    double page_left = 0;
    std::size_t on = 0;
    // One PageGeom can hold several page boxes side by side, so the item is given to one of them
    // and measured from that box's corner.
    if (!page.page_boxes.empty()) {
      on = qxp::layout::page_box_of(page.page_boxes, b);
      page_top = page.page_boxes[on][0];
      page_left = page.page_boxes[on][1];
    }
    summaries[on].objects.push_back({std::string(qxp::layout::object_kind_label(item.kind)),
                                     b[1] - page_left, b[0] - page_top, b[3] - b[1], b[2] - b[0],
                                     item.story});
  }
  return summaries;
}

}  // namespace tarnvale
