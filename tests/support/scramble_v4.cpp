/*
 * Runs the scrambling stream forward while a writer emits objects. Calls must follow record order,
 * because the content type, content id and object count each change the state that masks later
 * fields.
 */
#include "support/scramble_v4.h"

namespace tvtest {

// For x = 2 and s = 3 the lowest set low bit is bit 1, so bits 14 and 15 become ones and the
// result is 0xC000, where a plain rotation gives 0x4000.
std::uint16_t scramble_transform(std::uint16_t x, unsigned s) {
  const unsigned n = s % 16;
  if (n == 0) return x;
  const auto bit = [](unsigned v, unsigned i) { return (v >> i) & 1u; };
  // The n low bits, with the top bit of x folded into bit 0.
  bool low[16] = {};
  for (unsigned i = 0; i < n; ++i) low[i] = bit(x, i) != 0;
  if (bit(x, 15) != 0) low[0] = true;
  unsigned out = static_cast<unsigned>(x) >> n;
  bool seen_one = false;
  for (unsigned i = 0; i < n; ++i) {
    seen_one = seen_one || low[i];
    if (seen_one) out |= 1u << (16 - n + i);
  }
  return static_cast<std::uint16_t>(out);
}

std::uint8_t ScrambleV4::content_type_byte(std::uint8_t content_type) {
  const auto b = static_cast<std::uint8_t>(content_type ^ (value_ & 0xFFu));
  value_ = scramble_transform(value_, content_type);
  return b;
}

std::uint8_t ScrambleV4::shape_byte(std::uint8_t shape) const {
  return static_cast<std::uint8_t>(shape ^ (value_ & 0xFFu));
}

std::uint16_t ScrambleV4::content_id_word(std::uint16_t content_id) const {
  return static_cast<std::uint16_t>(content_id ^ value_);
}

void ScrambleV4::object_done(std::uint16_t content_id) {
  // Uses the old step; the step itself changes only afterwards.
  value_ = static_cast<std::uint16_t>(value_ + step_);
  step_ = scramble_transform(step_, content_id);
}

std::uint16_t ScrambleV4::object_count_word(std::uint16_t count) {
  const auto w = static_cast<std::uint16_t>(count ^ value_);
  value_ = static_cast<std::uint16_t>(value_ - step_ - 1u);
  return w;
}

}  // namespace tvtest
