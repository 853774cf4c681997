#ifndef TARNVALE_IDML_SPREAD_H_
#define TARNVALE_IDML_SPREAD_H_

// The spread part of one non-master page record: its pages and one element
// per item with bounds, in IDML spread coordinates (origin at the binding and
// the pages' vertical middle).

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "idml/image_links.h"
#include "idml/lookups.h"
#include "idml/threading.h"
#include "qxp/layout/model.h"

namespace tarnvale::idml {

struct PathPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const PathPoint&, const PathPoint&) = default;
};

// What a spread needs from the rest of the package.
struct SpreadContext {
  const ThreadingTable& threading;
  const std::vector<ImageLink>& links;
  const LinkIndex& link_index;     // of `links`
  const DocumentLookups& lookups;  // colours by id
  const std::set<std::uint32_t>& written_stories;
  // Some record holds two page boxes: the package has facing pages, where
  // an even page number is a left-hand page.
  bool facing_pages = false;
};

// The two points of a straight line's open path: (0, 0) and (w, h).
std::array<PathPoint, 2> open_line_path(double w, double h);

// The item's outline as a Properties element: its bezier outline when it has
// one, the open line path for a line, else its bounding rectangle. The item
// must have bounds.
std::string item_path(const qxp::layout::ObjectGeom& object, bool is_line);

// "Spreads/Spread_sp{N}.xml".
std::string spread_entry_name(std::size_t page_number);

// The part text for the page record of spread number N: one page per page
// box, named by its running page number from `first_page_number` on, and
// each item on the page it belongs to. With facing pages, a lone page with
// an even number lies left of the binding, where InDesign puts it. A record without boxes is taken
// as a US Letter page, 612 by 792 points.
std::string spread_xml(std::size_t spread_number, std::size_t first_page_number,
                       const qxp::layout::PageGeom& page, const SpreadContext& context);

}  // namespace tarnvale::idml

#endif  // TARNVALE_IDML_SPREAD_H_
