#ifndef TARNVALE_TESTS_SUPPORT_RICH_LAYOUT_H_
#define TARNVALE_TESTS_SUPPORT_RICH_LAYOUT_H_

// Layout models built directly, for the writers: small builders for items,
// pages and story runs, and whole documents that use every feature the
// writers know (every item kind, rotations, bezier outlines, threading across
// pages, pictures, formats, text that needs escaping, empty stories, pages
// without boxes, master pages).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qxp/layout/model.h"

namespace tvtest {

namespace lm = tarnvale::qxp::layout;

// The nine default swatches of every document, in their fixed order.
std::vector<lm::SwatchColour> default_swatches();

lm::ObjectGeom text_box(lm::Rect bbox, std::optional<std::uint32_t> story,
                        std::uint32_t text_offset = 0);
lm::ObjectGeom text_path(lm::Rect bbox, std::optional<std::uint32_t> story,
                         std::uint32_t text_offset = 0);
lm::ObjectGeom picture_box(lm::Rect bbox, std::optional<std::vector<std::uint8_t>> bytes = {},
                           std::string_view ext = "pict");
lm::ObjectGeom empty_box(lm::Rect bbox, std::string_view shape = "rectangle");
lm::ObjectGeom group(lm::Rect bbox, std::string_view shape = "rectangle");
lm::ObjectGeom line(lm::Rect bbox);

lm::PageGeom page(std::vector<lm::ObjectGeom> objects,
                  std::vector<lm::Rect> boxes = {{0, 0, 792, 612}}, bool is_master = false);

lm::CharFormat char_format(double size, std::uint16_t font_id, std::uint16_t colour_id,
                           bool bold = false, bool italic = false);
lm::StorySegment segment(std::string text, std::optional<lm::CharFormat> chars = {},
                         std::optional<lm::ParaFormat> para = {});
lm::RecoveredStory story(std::uint32_t id, std::vector<lm::StorySegment> segments);

struct NamedLayout {
  std::string name;
  lm::LayoutDocument document;
};

// Several pages and stories using every feature; see the .cpp for the map.
lm::LayoutDocument rich_layout();
// Odd geometry: a first page without a box, page boxes away from the origin,
// inverted and huge boxes, fonts and colours that repeat, a 3.x-like story
// without paragraph formats.
lm::LayoutDocument odd_layout();
// Both, with names for traces.
std::vector<NamedLayout> rich_layouts();

// The text of all stories in order, as a reader of the RTF sees it: carriage
// returns dropped, and a line feed before each story that follows text not
// ended by one.
std::string story_text(const lm::LayoutDocument& document);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_RICH_LAYOUT_H_
