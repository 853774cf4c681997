#ifndef TARNVALE_QXP_LAYOUT_FONTS_H_
#define TARNVALE_QXP_LAYOUT_FONTS_H_

#include <optional>
#include <vector>

#include "qxp/layout/cursor.h"
#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

// Reads the font record at the cursor and moves past it. 3.x entries have no
// two-byte gap after the id. Any shortfall makes the whole table absent: a
// partial table would misname the fonts that character formats point at.
std::optional<std::vector<FontEntry>> parse_fonts(Cur& cur, bool v3);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_FONTS_H_
