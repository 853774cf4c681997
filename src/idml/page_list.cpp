/*
 * Selects the pages to be written and spells the identifiers by which the package's parts refer to
 * each other, so a changed format must change everywhere it is used.
 */
#include "idml/page_list.h"

#include <algorithm>

namespace tarnvale::idml {

std::vector<const qxp::layout::PageGeom*> non_master_pages(
    const qxp::layout::LayoutDocument& document) {
  std::vector<const qxp::layout::PageGeom*> pages;
  for (const qxp::layout::PageGeom& page : document.pages) {
    // Masters leave no gap: a master followed by two ordinary pages gives spreads 1 and 2. The
    // pointers stay valid only while document.pages is not resized.
    if (!page.is_master) pages.push_back(&page);
  }
  return pages;
}

std::string page_self(std::size_t spread_number, std::size_t index) {
  const std::string first = "sp" + std::to_string(spread_number) + "p";
  return index == 0 ? first : first + std::to_string(index + 1);
}

std::string item_id(std::size_t page_number, std::size_t index) {
  return "sp" + std::to_string(page_number) + "o" + std::to_string(index);
}

std::string story_self(std::uint32_t story_id) { return "st" + std::to_string(story_id); }

bool has_colour(const std::vector<qxp::layout::SwatchColour>& colours, std::uint16_t id) {
  return std::any_of(colours.begin(), colours.end(),
                     [id](const qxp::layout::SwatchColour& c) { return c.id == id; });
}

}  // namespace tarnvale::idml
