#ifndef TARNVALE_UTF8_UTF8_H_
#define TARNVALE_UTF8_UTF8_H_

// Walking UTF-8 text one code point at a time, for the writers that must
// re-express every character (XML escaping, RTF Unicode escapes).

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnvale::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
  char32_t code_point = 0;
  std::size_t length = 0;  // bytes taken, at least 1
  bool valid = false;      // false: the bytes were not well-formed UTF-8
};

// Decodes the code point at `pos`, which must be below text.size(). A byte
// that does not start a well-formed sequence (a stray continuation byte, a
// truncated or overlong sequence, a surrogate, a value above U+10FFFF) is
// taken alone and reported as U+FFFD with `valid` false, so a walk always
// moves on.
Decoded decode_at(std::string_view text, std::size_t pos);

// Appends the UTF-8 form of `cp` (at most U+10FFFF).
void append(std::string& out, char32_t cp);

}  // namespace tarnvale::utf8

#endif  // TARNVALE_UTF8_UTF8_H_
