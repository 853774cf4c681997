#include "qxp/layout/page_settings.h"

#include <cstddef>

#include "qxp/layout/object_geometry.h"

namespace tarnvale::qxp::layout {

std::optional<std::vector<Rect>> parse_page_settings(Cur& cur, bool v3) {
  if (!cur.skip(6)) return std::nullopt;
  const auto count = cur.u16();
  if (!count || (*count != 1 && *count != 2)) return std::nullopt;
  if (!cur.skip(2)) return std::nullopt;

  std::vector<Rect> boxes;
  boxes.reserve(*count);
  for (unsigned i = 0; i < *count; ++i) {
    const auto box = read_bbox(cur);
    if (!box) return std::nullopt;
    if (!cur.skip(36) || !cur.skip(v3 ? 8 : 12)) return std::nullopt;
    boxes.push_back(*box);
  }

  // The number of trailing records depends on the byte order only, not on
  // the version: Windows files carry one more leading record.
  const std::size_t trailing = (cur.big_endian() ? 2u : 3u) + 2u * boxes.size() + 1u;
  for (std::size_t i = 0; i < trailing; ++i) {
    if (!cur.skip_record()) return std::nullopt;
  }
  return boxes;
}

}  // namespace tarnvale::qxp::layout
