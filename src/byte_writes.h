#ifndef TARNVALE_BYTE_WRITES_H_
#define TARNVALE_BYTE_WRITES_H_

// Fixed-size integers appended to a byte list in a stated byte order, for
// the binary formats the program writes.

#include <cstdint>
#include <vector>

namespace tarnvale {

inline void put_u16le(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void put_u32le(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline void put_u32be(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace tarnvale

#endif  // TARNVALE_BYTE_WRITES_H_
