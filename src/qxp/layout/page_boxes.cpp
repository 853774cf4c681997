/*
 * Counts a record's pages and assigns an item to one by horizontal position alone.
 */
#include "qxp/layout/page_boxes.h"

#include <algorithm>

namespace tarnvale::qxp::layout {

std::size_t page_count(const PageGeom& page) {
  return std::max<std::size_t>(page.page_boxes.size(), 1);
}

std::size_t page_box_of(const std::vector<Rect>& boxes, const Rect& item) {
  // [top, left, bottom, right]
  const double centre = (item[1] + item[3]) / 2;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (centre >= boxes[i][1] && centre < boxes[i][3]) return i;
  }
  // Runs only when no box holds the centre: for a box from 0 to 600, centre 630 is 30 away.
  const auto distance = [centre](const Rect& box) {
    return centre < box[1] ? box[1] - centre : centre - box[3];
  };
  std::size_t nearest = 0;
  for (std::size_t i = 1; i < boxes.size(); ++i) {
    if (distance(boxes[i]) < distance(boxes[nearest])) nearest = i;
  }
  return nearest;
}

}  // namespace tarnvale::qxp::layout
