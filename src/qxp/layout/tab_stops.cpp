#include "qxp/layout/tab_stops.h"

#include <cstddef>
#include <cstdint>

namespace tarnvale::qxp::layout {

bool parse_tab_stops(Cur& cur) {
  const auto body = cur.record();
  if (!body) return false;
  const std::size_t len = body->len();
  if (len < 8) return true;

  // Each 8-byte entry has a block of its own behind the record: a 4-byte
  // head and 8 bytes per stop.
  std::uint64_t behind = 0;
  for (std::size_t off = 0; len - off >= 8; off += 8) {
    const std::uint32_t stops = read_uint(body->data().data() + off + 2, 2, cur.big_endian());
    if (stops > kMaxTabStops) return false;
    behind += 4 + 8 * std::uint64_t{stops};
  }
  if (behind > cur.remaining()) return false;
  return cur.skip(static_cast<std::size_t>(behind));
}

}  // namespace tarnvale::qxp::layout
