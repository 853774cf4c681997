#ifndef TARNVALE_QXP_LAYOUT_PAGE_SETTINGS_H_
#define TARNVALE_QXP_LAYOUT_PAGE_SETTINGS_H_

#include <optional>
#include <vector>

#include "qxp/layout/cursor.h"
#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

// Reads the head of a page record at the cursor: its one or two page
// rectangles and the length-prefixed records that follow them. `v3` selects
// the 60-byte rectangle entries of 3.1/3.3 instead of the 64-byte ones of
// 4.x. Absent on any shortfall or on a rectangle count other than 1 or 2; no
// partial list is returned. On failure the cursor stays where the failing
// read stopped.
std::optional<std::vector<Rect>> parse_page_settings(Cur& cur, bool v3);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_PAGE_SETTINGS_H_
