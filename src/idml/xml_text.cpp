#include "idml/xml_text.h"

#include <array>
#include <charconv>
#include <cmath>

#include "utf8_text.h"

namespace tarnvale::idml {

std::string n(double value) {
  if (!std::isfinite(value)) value = 0;
  // 1.8e308 has 309 integer digits; sign, point and four decimals fit too.
  std::array<char, 400> buf{};
  const auto [end, ec] =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 4);
  if (ec != std::errc()) return "0";
  std::string out(buf.data(), end);
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

std::string esc(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const Utf8Char d = utf8_char_at(text, pos);
    const char32_t cp = d.scalar;
    switch (cp) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '\t':
        out += '\t';
        break;
      default:
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xFFFE || cp == 0xFFFF) break;
        if (d.valid) {
          out.append(text.substr(pos, d.length));
        } else {
          append_utf8(out, U'\uFFFD');
        }
    }
    pos += d.length;
  }
  return out;
}

}  // namespace tarnvale::idml
