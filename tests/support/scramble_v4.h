#ifndef TARNVALE_TESTS_SUPPORT_SCRAMBLE_V4_H_
#define TARNVALE_TESTS_SUPPORT_SCRAMBLE_V4_H_

// The 4.x scrambling stream as a writer runs it. It applies the format's
// published transform, written here bit by bit on its own so that a fault in
// the reader's version cannot cancel itself out in a round trip.

#include <cstdint>

namespace tvtest {

// T(x, s): x rotated right by s mod 16, with the bits that come in at the top
// replaced by ones from the lowest set bit of the folded low bits upwards.
std::uint16_t scramble_transform(std::uint16_t x, unsigned s);

class ScrambleV4 {
 public:
  ScrambleV4(std::uint16_t seed, std::uint16_t step) : value_(seed), step_(step) {}

  std::uint16_t value() const { return value_; }
  std::uint16_t step() const { return step_; }

  // Byte 42 of an object record for `content_type`; moves the stream on by
  // the content type, as a reader does before it reads the shape.
  std::uint8_t content_type_byte(std::uint8_t content_type);
  // Byte 43 for `shape` (after content_type_byte).
  std::uint8_t shape_byte(std::uint8_t shape) const;
  // The low 16 bits of the u32 at offset 12 for `content_id`.
  std::uint16_t content_id_word(std::uint16_t content_id) const;
  // The stream step after a complete object.
  void object_done(std::uint16_t content_id);

  // The low 16 bits of a page's object count word; steps the stream as a
  // reader does after reading it.
  std::uint16_t object_count_word(std::uint16_t count);

 private:
  std::uint16_t value_;
  std::uint16_t step_;
};

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_SCRAMBLE_V4_H_
