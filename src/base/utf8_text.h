#ifndef TARNVALE_UTF8_TEXT_H_
#define TARNVALE_UTF8_TEXT_H_

// UTF-8 helpers for the engine's texts. std::string holds any bytes, so every
// function here says what it does with ill-formed input.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarnvale {

// One character read at `pos`. For ill-formed input `valid` is false and
// `length` spans the maximal ill-formed subsequence (at least one byte), the
// unit that one U+FFFD replaces.
struct Utf8Char {
  char32_t scalar = 0;
  std::size_t length = 1;
  bool valid = false;
};

// Reads the character at `pos`; the caller guarantees pos < text.size().
Utf8Char utf8_char_at(std::string_view text, std::size_t pos);

// Appends `byte` as two lower-case hexadecimal digits.
void append_hex_byte(std::string& out, std::uint8_t byte);

// Appends the UTF-8 form of `c` (at most U+10FFFF).
void append_utf8(std::string& out, char32_t c);

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// Copies the bytes, replacing each maximal ill-formed subsequence by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// A path as report text: its bytes, with ill-formed UTF-8 replaced by U+FFFD.
std::string path_text(const std::filesystem::path& path);

// Number of Unicode scalar values; each ill-formed subsequence counts as one.
std::size_t count_chars(std::string_view text);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// Removes White_Space characters from both ends.
std::string_view trim_white_space(std::string_view text);

// Appends the bytes of `text` from `pos` on for as long as `plain` accepts
// them, and gives the position of the first it does not (or the end). The
// escaping writers copy most text, plain ASCII, a stretch at a time this way.
template <class Plain>
std::size_t append_plain_stretch(std::string& out, std::string_view text, std::size_t pos,
                                 Plain plain) {
  std::size_t end = pos;
  while (end < text.size() && plain(text[end])) ++end;
  out.append(text, pos, end - pos);
  return end;
}

}  // namespace tarnvale

#endif  // TARNVALE_UTF8_TEXT_H_
