/*
 * Decodes, checks, repairs, counts and trims text that may hold any bytes. The reading functions
 * all step through it with utf8_char_at, which consumes at least one byte even from ill-formed
 * input, so their loops always end and agree on where a character stops. Writing goes the other
 * way through append_utf8, which relies on its caller for a fitting value. Nothing here keeps
 * state between calls.
 */
#include "base/utf8_text.h"

#include <cstdint>

namespace tarnvale {
namespace {

bool in_range(std::uint8_t b, std::uint8_t lo, std::uint8_t hi) { return b >= lo && b <= hi; }

}  // namespace

Utf8Char utf8_char_at(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[pos + i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};

  // Well-formed sequences (Unicode Table 3-7): the range of the second byte
  // depends on the lead; every later byte is 80..BF.
  std::size_t need = 0;
  // The narrowed bounds shut out what the lead byte alone would let through: A0 after E0 and 90
  // after F0 exclude overlong forms, 9F after ED excludes surrogates, and 8F after F4 stops at
  // U+10FFFF.
  std::uint8_t lo = 0x80;
  std::uint8_t hi = 0xBF;
  char32_t value = 0;
  if (in_range(lead, 0xC2, 0xDF)) {
    need = 1;
    value = lead & 0x1Fu;
  } else if (in_range(lead, 0xE0, 0xEF)) {
    need = 2;
    value = lead & 0x0Fu;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (in_range(lead, 0xF0, 0xF4)) {
    need = 3;
    value = lead & 0x07u;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return {0xFFFD, 1, false};
  }

  std::size_t length = 1;
  for (std::size_t i = 1; i <= need; ++i) {
    if (pos + i >= text.size()) return {0xFFFD, length, false};
    const std::uint8_t b = byte(i);
    const bool ok = i == 1 ? in_range(b, lo, hi) : in_range(b, 0x80, 0xBF);
    // The offending byte is not counted, so it is read afresh as the next character: E2 82 41
    // gives one ill-formed unit of length 2, then the letter A.
    if (!ok) return {0xFFFD, length, false};
    value = (value << 6) | (b & 0x3Fu);
    ++length;
  }
  return {value, length, true};
}

void append_hex_byte(std::string& out, std::uint8_t byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

// Surrogates are not filtered: U+D800 would come out as ED A0 80, which is_valid_utf8 rejects.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const Utf8Char c = utf8_char_at(bytes, pos);
    if (!c.valid) return false;
    pos += c.length;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  // A starting size only; one bad byte grows to the three bytes of U+FFFD.
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const Utf8Char c = utf8_char_at(bytes, pos);
    if (c.valid) {
      out.append(bytes.substr(pos, c.length));
    } else {
      out.append("\xEF\xBF\xBD");  // U+FFFD
    }
    pos += c.length;
  }
  return out;
}

std::string path_text(const std::filesystem::path& path) { return utf8_lossy(path.native()); }

std::size_t count_chars(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size(); ++n) pos += utf8_char_at(text, pos).length;
  return n;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  // A begin equal to the text's size means that no content has been seen yet, which also covers
  // empty and all-blank text.
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char c = utf8_char_at(text, pos);
    // Ill-formed bytes count as content, so they are kept at either end.
    if (!(c.valid && is_white_space(c.scalar))) {
      if (begin == text.size()) begin = pos;
      end = pos + c.length;
    }
    pos += c.length;
  }
  return begin == text.size() ? std::string_view() : text.substr(begin, end - begin);
}

}  // namespace tarnvale
