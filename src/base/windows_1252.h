#ifndef TARNVALE_BASE_WINDOWS_1252_H_
#define TARNVALE_BASE_WINDOWS_1252_H_

// Windows-1252 in both directions, from one table: the reader decodes
// Windows-authored text with it and the RTF font table is written in it.

#include <cstdint>
#include <optional>

namespace tarnvale {

// The character of `byte`, or 0 for NUL and for the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
char32_t windows_1252_char(std::uint8_t byte);

// The byte that holds `c`, or nothing when the code page does not hold it.
std::optional<std::uint8_t> windows_1252_byte(char32_t c);

}  // namespace tarnvale

#endif  // TARNVALE_BASE_WINDOWS_1252_H_
