#ifndef TARNVALE_QXP_TEXT_H_
#define TARNVALE_QXP_TEXT_H_

#include <cstdint>
#include <span>
#include <string>

namespace tarnvale::qxp {

// Decodes document bytes as UTF-8 text: Mac OS Roman when `mac` is set,
// Windows-1252 otherwise. A carriage return becomes a line feed; NUL, other
// control bytes and bytes the code page leaves undefined are dropped, never
// replaced.
std::string decode_text(std::span<const std::uint8_t> bytes, bool mac);

// One byte's character, or 0 when the byte is dropped.
char32_t decode_byte(std::uint8_t byte, bool mac);

}  // namespace tarnvale::qxp

#endif  // TARNVALE_QXP_TEXT_H_
