#include "qxp/layout/page_settings.h"

#include <cstddef>

#include "qxp/layout/object_geometry.h"

namespace tarnvale::qxp::layout {
namespace {

// The head of a page record: an unread span, the rectangle count, another
// unread span, then one entry per rectangle.
constexpr std::size_t kUnreadBeforeRectCount = 6;
constexpr std::size_t kUnreadAfterRectCount = 2;
// Each entry: the rectangle, then spans not read, the last one 4 bytes
// longer in a 4.x document.
constexpr std::size_t kUnreadAfterPageRect = 36;
constexpr std::size_t kUnreadEntryEndV3 = 8;
constexpr std::size_t kUnreadEntryEndV4 = 12;

}  // namespace

std::optional<std::vector<Rect>> parse_page_settings(Cur& cur, bool v3) {
  if (!cur.skip(kUnreadBeforeRectCount)) return std::nullopt;
  const auto count = cur.u16();
  if (!count || (*count != 1 && *count != 2)) return std::nullopt;
  if (!cur.skip(kUnreadAfterRectCount)) return std::nullopt;

  std::vector<Rect> boxes;
  boxes.reserve(*count);
  for (unsigned i = 0; i < *count; ++i) {
    const auto box = read_bbox(cur);
    if (!box) return std::nullopt;
    if (!cur.skip(kUnreadAfterPageRect) || !cur.skip(v3 ? kUnreadEntryEndV3 : kUnreadEntryEndV4)) {
      return std::nullopt;
    }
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
