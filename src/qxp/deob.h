#ifndef TARNVALE_QXP_DEOB_H_
#define TARNVALE_QXP_DEOB_H_

#include <cstdint>

namespace tarnvale::qxp::deob {

// T(x, s): rotates x right by s mod 16, but the bits rotated in at the top are
// a run of ones from the lowest set bit of the folded low bits upwards.
std::uint16_t transform(std::uint16_t x, std::uint16_t s);

// The 16-bit stream with which 4.x scrambles fields of its object records.
// One per document walk, seeded from the header.
struct Deob4 {
  std::uint16_t value = 0;
  std::uint16_t step = 0;

  void next_shift(std::uint16_t s) { value = transform(value, s); }
  void next(std::uint16_t s) {
    value = static_cast<std::uint16_t>(value + step);
    step = transform(step, s);
  }
};

}  // namespace tarnvale::qxp::deob

#endif  // TARNVALE_QXP_DEOB_H_
