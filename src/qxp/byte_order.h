#ifndef TARNVALE_QXP_BYTE_ORDER_H_
#define TARNVALE_QXP_BYTE_ORDER_H_

// Numbers at a fixed offset of document bytes, in the document's byte order
// (big-endian in a Mac file, little-endian in a Windows one). The one place
// that turns bytes into numbers: the record cursor reads through it too.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tarnvale::qxp {

// The value of N bytes (N <= 4) in the given order.
template <std::size_t N>
constexpr std::uint32_t unpack_uint(std::span<const std::uint8_t, N> bytes, bool big_endian) {
  static_assert(N <= 4);
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < N; ++i) {
    v = (v << 8) | bytes[big_endian ? i : N - 1 - i];
  }
  return v;
}

// Absent when the number does not lie wholly inside `bytes`; the offset is
// compared with what remains, so it can never wrap.
inline std::optional<std::uint16_t> read_u16(std::span<const std::uint8_t> bytes,
                                             std::size_t offset, bool big_endian) {
  if (offset > bytes.size() || bytes.size() - offset < 2) return std::nullopt;
  return static_cast<std::uint16_t>(unpack_uint(bytes.subspan(offset).first<2>(), big_endian));
}

inline std::optional<std::uint32_t> read_u32(std::span<const std::uint8_t> bytes,
                                             std::size_t offset, bool big_endian) {
  if (offset > bytes.size() || bytes.size() - offset < 4) return std::nullopt;
  return unpack_uint(bytes.subspan(offset).first<4>(), big_endian);
}

inline std::optional<std::int32_t> read_i32(std::span<const std::uint8_t> bytes, std::size_t offset,
                                            bool big_endian) {
  const auto v = read_u32(bytes, offset, big_endian);
  if (!v) return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

}  // namespace tarnvale::qxp

#endif  // TARNVALE_QXP_BYTE_ORDER_H_
