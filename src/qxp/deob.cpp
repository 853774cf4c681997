/*
 * Mixes a 16-bit value by shifting it right and refilling the top from its low bits.
 */
#include "qxp/deob.h"

namespace tarnvale::qxp::deob {

std::uint16_t transform(std::uint16_t x, std::uint16_t s) {
  const unsigned n = s & 15u;
  if (n == 0) return x;
  const unsigned mask = (1u << n) - 1u;
  const unsigned folded = (x & mask) | ((x >> 15) & 1u);
  unsigned fill = 0;
  if (folded != 0) {
    // For x = 6 and s = 4, lowest is 2, fill 0xE and the result 0xE000.
    const unsigned lowest = folded & (~folded + 1u);
    fill = mask & ~(lowest - 1u);
  }
  return static_cast<std::uint16_t>(((static_cast<unsigned>(x) >> n) | (fill << (16u - n))) &
                                    0xFFFFu);
}

}  // namespace tarnvale::qxp::deob
