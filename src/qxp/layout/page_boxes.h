#ifndef TARNVALE_QXP_LAYOUT_PAGE_BOXES_H_
#define TARNVALE_QXP_LAYOUT_PAGE_BOXES_H_

// The pages of a page record: each page box is a page (a facing-pages spread
// holds two), and each item belongs to one of them. Item boxes and page boxes
// share one coordinate space.

#include <cstddef>
#include <vector>

#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

// The pages a record stands for: its page boxes, or one page when it has
// none.
std::size_t page_count(const PageGeom& page);

// The index in `boxes` of the page an item with bounds `item` lies on: the
// first box whose horizontal span (left edge included, right edge excluded)
// holds the horizontal centre of `item`; when none does, the box nearest to
// that centre, the earlier one on a tie. 0 when `boxes` is empty.
std::size_t page_box_of(const std::vector<Rect>& boxes, const Rect& item);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_PAGE_BOXES_H_
