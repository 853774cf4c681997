#ifndef TARNVALE_IDML_PAGE_LIST_H_
#define TARNVALE_IDML_PAGE_LIST_H_

// The pages the package writes and the identifiers its parts share.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qxp/layout/model.h"

namespace tarnvale::idml {

// The non-master page records in document order; spread number N is index
// + 1.
std::vector<const qxp::layout::PageGeom*> non_master_pages(
    const qxp::layout::LayoutDocument& document);

// The page of spread N with the given index among its pages: "sp{N}p" for
// the first, "sp{N}p2" for the second.
std::string page_self(std::size_t spread_number, std::size_t index);

// "sp{N}o{M}": item M (0-based, counting every object) of page number N.
std::string item_id(std::size_t page_number, std::size_t index);

// "st{S}".
std::string story_self(std::uint32_t story_id);

// True when `colours` holds a colour with this id.
bool has_colour(const std::vector<qxp::layout::SwatchColour>& colours, std::uint16_t id);

}  // namespace tarnvale::idml

#endif  // TARNVALE_IDML_PAGE_LIST_H_
