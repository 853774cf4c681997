#ifndef TARNVALE_BYTE_WRITES_H_
#define TARNVALE_BYTE_WRITES_H_

// Fixed-size integers appended to a byte list in a stated byte order, for
// the binary formats the program writes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarnvale {

namespace byte_writes_detail {

// All bytes of a value go in with one insert: a push_back per byte lets g++ 12
// at -O3 follow a reallocation path that reports a false -Wfree-nonheap-object.
template <std::size_t N, bool BigEndian>
inline void put(std::vector<std::uint8_t>& out, std::uint64_t v) {
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t shift = 8 * (BigEndian ? N - 1 - i : i);
    bytes[i] = static_cast<std::uint8_t>(v >> shift);
  }
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace byte_writes_detail

inline void put_u16le(std::vector<std::uint8_t>& out, std::uint16_t v) {
  byte_writes_detail::put<2, false>(out, v);
}

inline void put_u32le(std::vector<std::uint8_t>& out, std::uint32_t v) {
  byte_writes_detail::put<4, false>(out, v);
}

inline void put_u32be(std::vector<std::uint8_t>& out, std::uint32_t v) {
  byte_writes_detail::put<4, true>(out, v);
}

}  // namespace tarnvale

#endif  // TARNVALE_BYTE_WRITES_H_
