#ifndef TARNVALE_IDML_RESOURCES_H_
#define TARNVALE_IDML_RESOURCES_H_

// The design map and the fixed-form parts around the spreads and stories:
// fonts, colours, styles, preferences, tags and the backing story.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qxp/layout/model.h"

namespace tarnvale::idml {

inline constexpr std::string_view kMimetype = "application/vnd.adobe.indesign-idml-package";

// Lists the resources, `page_count` spreads and the stories, in this order.
std::string design_map_xml(std::size_t page_count, const std::vector<std::uint32_t>& story_ids);

// One family per font, by position: "ff{i}".
std::string fonts_xml(const std::vector<qxp::layout::FontEntry>& fonts);

// Every colour as "Color/u{id}", then the None swatch (the schema wants all
// colours before any swatch). Unnamed colours are "Recovered colour {id}".
std::string graphic_xml(const std::vector<qxp::layout::SwatchColour>& colours);

std::string styles_xml();

// Page size from the first page box of the package's pages; facing pages
// when some page record holds a spread of two.
std::string preferences_xml(double page_width, double page_height, std::size_t page_count,
                            bool facing_pages);

std::string tags_xml();

std::string backing_story_xml();

}  // namespace tarnvale::idml

#endif  // TARNVALE_IDML_RESOURCES_H_
