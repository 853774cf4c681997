#include "qxp/layout/tab_stops.h"

#include <cstddef>
#include <cstdint>

namespace tarnvale::qxp::layout {

namespace {

// Each 8-byte entry of the record has a block of its own behind the record:
// a 4-byte head and 8 bytes per stop.
constexpr std::size_t kEntrySize = 8;
constexpr std::size_t kStopCountOffset = 2;
constexpr std::uint64_t kBlockHeadSize = 4;
constexpr std::uint64_t kStopSize = 8;

}  // namespace

bool parse_tab_stops(Cur& cur) {
  auto body = cur.record();
  if (!body) return false;

  std::uint64_t behind = 0;
  while (body->remaining() >= kEntrySize) {
    Cur entry = *body->sub(kEntrySize);  // whole, so its count is there
    entry.seek(kStopCountOffset);
    const std::uint32_t stops = *entry.u16();
    if (stops > kMaxTabStops) return false;
    behind += kBlockHeadSize + kStopSize * stops;
  }
  if (behind > cur.remaining()) return false;
  return cur.skip(static_cast<std::size_t>(behind));
}

}  // namespace tarnvale::qxp::layout
