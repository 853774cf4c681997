/*
 * Links the text frames of each written story into a chain. build_threading collects the frames by
 * story, sorts them by text offset and records each one's neighbours, which find then looks up by
 * item id.
 */
#include "idml/threading.h"

#include <algorithm>

#include "idml/page_list.h"

namespace tarnvale::idml {

FrameNeighbours ThreadingTable::find(std::string_view item_id) const {
  const auto it = neighbours.find(item_id);
  return it == neighbours.end() ? FrameNeighbours{} : it->second;
}

bool is_threaded_frame(const qxp::layout::ObjectGeom& object,
                       const std::set<std::uint32_t>& written_stories) {
  using qxp::layout::ObjectKind;
  // The story is tested before it is dereferenced.
  return (object.kind == ObjectKind::TextBox || object.kind == ObjectKind::TextPath) &&
         object.story && object.bbox && written_stories.contains(*object.story);
}

ThreadingTable build_threading(const std::vector<const qxp::layout::PageGeom*>& pages,
                               const std::set<std::uint32_t>& written_stories) {
  ThreadingTable table;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const auto& objects = pages[p]->objects;
    for (std::size_t m = 0; m < objects.size(); ++m) {
      if (!is_threaded_frame(objects[m], written_stories)) continue;
      // Spreads count from 1, and m counts skipped objects too, so the id matches the one
      // spread_xml forms.
      table.chains[*objects[m].story].push_back({objects[m].text_offset, item_id(p + 1, m)});
    }
  }
  for (auto& [story, chain] : table.chains) {
    std::stable_sort(chain.begin(), chain.end(), [](const ChainLink& a, const ChainLink& b) {
      return a.text_offset < b.text_offset;
    });
    // A lone frame gets no entry, so find returns empty neighbours.
    if (chain.size() < 2) continue;
    for (std::size_t k = 0; k < chain.size(); ++k) {
      FrameNeighbours& links = table.neighbours[chain[k].item_id];
      // With offsets 0, 120 and 300, the frame at 120 gets both neighbours, the outer two one
      // each.
      if (k > 0) links.previous = chain[k - 1].item_id;
      if (k + 1 < chain.size()) links.next = chain[k + 1].item_id;
    }
  }
  return table;
}

}  // namespace tarnvale::idml
