#include "idml/xml_text.h"

#include <array>
#include <charconv>
#include <cmath>

#include "base/utf8_text.h"

namespace tarnvale::idml {

void append_n(std::string& out, double value) {
  if (!std::isfinite(value)) value = 0;
  // 1.8e308 has 309 integer digits; sign, point and four decimals fit too.
  std::array<char, 400> buf;
  const auto [end, ec] =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 4);
  if (ec != std::errc()) {
    out += '0';
    return;
  }
  const char* last = end;  // past the digits kept
  while (last[-1] == '0') --last;
  if (last[-1] == '.') --last;
  out.append(buf.data(), static_cast<std::size_t>(last - buf.data()));
}

std::string n(double value) {
  std::string out;
  append_n(out, value);
  return out;
}

namespace {

// ASCII that is written as it stands: printable and not markup, or a tab.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[static_cast<std::size_t>(c)] = true;
  for (const char c : {'&', '<', '>', '"', '\''}) plain[static_cast<unsigned char>(c)] = false;
  plain['\t'] = true;
  return plain;
}();

bool is_plain(char c) { return kPlain[static_cast<unsigned char>(c)]; }

bool is_not_markup(char c) { return c != '&' && c != '<' && c != '>' && c != '"' && c != '\''; }

// The entity that stands for one of the five XML markup characters, or an
// empty view for any other character.
std::string_view xml_entity(char32_t c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&apos;";
    default:
      return {};
  }
}

// The markup characters replaced, every other byte kept.
void append_markup_escaped(std::string& out, std::string_view text) {
  std::size_t pos = 0;
  while ((pos = append_plain_stretch(out, text, pos, is_not_markup)) < text.size()) {
    out += xml_entity(static_cast<unsigned char>(text[pos]));
    ++pos;
  }
}

}  // namespace

std::string esc(std::string_view text, Unfit unfit) {
  std::string out;
  out.reserve(text.size());
  append_esc(out, text, unfit);
  return out;
}

void append_esc(std::string& out, std::string_view text, Unfit unfit) {
  if (unfit == Unfit::keep) {
    append_markup_escaped(out, text);
    return;
  }
  std::size_t pos = 0;
  while (pos < text.size()) {
    pos = append_plain_stretch(out, text, pos, is_plain);
    if (pos == text.size()) break;

    const Utf8Char d = utf8_char_at(text, pos);
    const char32_t cp = d.scalar;
    if (const std::string_view entity = xml_entity(cp); !entity.empty()) {
      out += entity;
    } else if (cp == '\t') {
      out += '\t';
    } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xFFFE || cp == 0xFFFF) {
      // Control characters and non-characters that XML cannot hold are dropped.
    } else if (d.valid) {
      out.append(text.substr(pos, d.length));
    } else {
      append_utf8(out, U'\uFFFD');
    }
    pos += d.length;
  }
}

}  // namespace tarnvale::idml
