#ifndef TARNVALE_QXP_LAYOUT_TAB_STOPS_H_
#define TARNVALE_QXP_LAYOUT_TAB_STOPS_H_

#include "qxp/layout/cursor.h"

namespace tarnvale::qxp::layout {

// Most tab stops one paragraph format can carry; a larger count is damage.
constexpr unsigned kMaxTabStops = 4096;

// Checks the tab-stop record at the cursor and moves past it and past the
// per-entry tab blocks that follow it outside its length. No tab stop is
// kept. Fails when the record or its blocks run past the stream, or when an
// entry claims more than kMaxTabStops stops.
bool parse_tab_stops(Cur& cur);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_TAB_STOPS_H_
