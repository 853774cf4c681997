/*
 * Builds the colour flags and the font map in one pass over each list; the font map points into
 * the document, which must outlive it.
 */
#include "idml/lookups.h"

namespace tarnvale::idml {

DocumentLookups::DocumentLookups(const qxp::layout::LayoutDocument& document)
    : colour_ids_(1u << 16, false) {
  // The 65,536 flags let has_colour index directly with any 16-bit id.
  for (const qxp::layout::SwatchColour& colour : document.colours) colour_ids_[colour.id] = true;
  for (const qxp::layout::FontEntry& font : document.fonts) {
    fonts_.emplace(static_cast<std::uint16_t>(font.id), &font);
  }
}

const qxp::layout::FontEntry* DocumentLookups::font(std::uint16_t id) const {
  const auto it = fonts_.find(id);
  return it == fonts_.end() ? nullptr : it->second;
}

}  // namespace tarnvale::idml
