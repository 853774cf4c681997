#ifndef TARNVALE_QXP_LAYOUT_PAGES_V3_H_
#define TARNVALE_QXP_LAYOUT_PAGES_V3_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxp/layout/cursor.h"
#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

struct PageWalkV3Params {
  std::uint32_t page_count = 0;    // master pages included
  std::uint32_t master_count = 0;  // the first pages of the walk
  std::uint16_t seed = 0;          // the key of the first object
  std::uint16_t step = 0;          // added to the key after every object read whole
  bool v33 = false;
};

struct PageWalkV3 {
  std::vector<PageGeom> pages;
  // Stories whose first frame (text offset 0) was met, in order of sighting.
  std::vector<std::uint32_t> story_ids;
};

// Reads the page records that follow the setup records of a 3.1/3.3 stream,
// each with its object records. The first damage adds one note to `notes` and
// ends the walk: what was read before it is kept, nothing after it is guessed.
PageWalkV3 walk_pages_v3(Cur& cur, const PageWalkV3Params& params, std::vector<std::string>& notes);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_PAGES_V3_H_
