#ifndef TARNVALE_IDML_THREADING_H_
#define TARNVALE_IDML_THREADING_H_

// Which text frame follows which, worked out once for the whole package.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "qxp/layout/model.h"

namespace tarnvale::idml {

struct ChainLink {
  std::uint32_t text_offset = 0;
  std::string item_id;
  friend bool operator==(const ChainLink&, const ChainLink&) = default;
};

struct FrameNeighbours {
  std::optional<std::string> previous;
  std::optional<std::string> next;
  friend bool operator==(const FrameNeighbours&, const FrameNeighbours&) = default;
};

struct ThreadingTable {
  std::map<std::uint32_t, std::vector<ChainLink>> chains;          // by story id
  std::map<std::string, FrameNeighbours, std::less<>> neighbours;  // by item id

  // The neighbours of a frame; none for a frame outside every chain.
  FrameNeighbours find(std::string_view item_id) const;
};

// True for the frames a spread writes as threaded text frames: a text box or
// text path with bounds, showing a story the package writes. Only these join
// a chain, so every previous and next frame names an element of the package.
bool is_threaded_frame(const qxp::layout::ObjectGeom& object,
                       const std::set<std::uint32_t>& written_stories);

// Chains the threaded frames of each story by ascending text offset; frames
// with equal offsets keep page-then-item order.
ThreadingTable build_threading(const std::vector<const qxp::layout::PageGeom*>& pages,
                               const std::set<std::uint32_t>& written_stories);

}  // namespace tarnvale::idml

#endif  // TARNVALE_IDML_THREADING_H_
