#include "base/windows_1252.h"

namespace tarnvale {
namespace {

// 0x80-0x9F; 0 marks the five undefined bytes. Every other byte is the
// character with its own number.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x0000, 0x017D, 0x0000, 0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
};

}  // namespace

char32_t windows_1252_char(std::uint8_t byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  return kHighControls[byte - 0x80];
}

std::optional<std::uint8_t> windows_1252_byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<std::uint8_t>(c);
  for (std::uint8_t i = 0; i < 32; ++i) {
    if (kHighControls[i] == c) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

}  // namespace tarnvale
