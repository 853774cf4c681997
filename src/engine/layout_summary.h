#ifndef TARNVALE_LAYOUT_SUMMARY_H_
#define TARNVALE_LAYOUT_SUMMARY_H_

// What the report says of a decoded document before anything is written:
// its text, its counts, its pages, fonts and colours. Reads memory only.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/run_report.h"
#include "qxp/layout/model.h"

namespace tarnvale {

struct LayoutSummary {
  std::string label;             // the version as reports show it
  std::uint64_t stories = 0;     // story texts, empty ones included
  std::string joined;            // the story texts, an empty line between neighbours
  std::uint64_t characters = 0;  // of `joined`
  bool scanned = false;          // the text came from the conservative scan

  // Non-master pages and what lies on them.
  std::uint64_t pages = 0;
  std::uint64_t text_boxes = 0;  // text paths included
  std::uint64_t picture_boxes = 0;
  std::uint64_t lines = 0;
  std::uint64_t pictures_found = 0;  // picture boxes with a picture
  std::uint64_t rotated = 0;         // items turned by more than 0.01 degrees
  std::vector<PageSummary> page_summaries;

  std::vector<std::string> fonts;
  std::vector<std::string> colours;

  // Anything to show: text, or a box or line on a page.
  bool recovered() const { return stories > 0 || text_boxes + picture_boxes + lines > 0; }
};

// The summary of `document`, decoded from `bytes` (the whole file). When the
// page records were damaged and gave no story, the text comes from the
// conservative scan; without a font table the fonts do too, and the colours
// always do.
LayoutSummary summarize_layout(std::span<const std::uint8_t> bytes,
                               const qxp::layout::LayoutDocument& document);

// The pages of one page record as the report shows them: one per page box,
// in box order, each with its size and the items with a bounding box that lie
// on it, relative to it. A record without a box gives one page of size 0.
std::vector<PageSummary> summarize_pages(const qxp::layout::PageGeom& page);

}  // namespace tarnvale

#endif  // TARNVALE_LAYOUT_SUMMARY_H_
