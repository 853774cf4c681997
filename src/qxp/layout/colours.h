#ifndef TARNVALE_QXP_LAYOUT_COLOURS_H_
#define TARNVALE_QXP_LAYOUT_COLOURS_H_

#include <cstdint>
#include <vector>

#include "qxp/layout/cursor.h"
#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

enum class ColourLayout { V3, V4 };

// The nine swatches every colour list starts from.
std::vector<SwatchColour> default_swatches();

// A 16-bit fraction of 65536 as a 0-255 channel, halves rounded up.
std::uint8_t channel_from_fraction(std::uint16_t v);

// Reads the colour record at the cursor into `swatches` and moves past it.
// Fails only when the record itself does not fit; damaged entries inside it
// are left out silently.
bool read_colour_record(Cur& cur, ColourLayout layout, std::vector<SwatchColour>& swatches);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_COLOURS_H_
