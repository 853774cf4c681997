/*
 * Converts between UTF-8 bytes and code points in both directions. Decoding takes the sequence
 * length and the smallest legal value from the lead byte, gathers six bits from each continuation
 * byte, then range-checks the result; encoding picks the length from the value alone.
 */
#include "utf8/utf8.h"

namespace tarnvale::utf8 {
namespace {

// The cast matters where char is signed: byte C3 would otherwise widen to a huge unsigned value
// and miss the lead-byte ranges.
unsigned byte_at(std::string_view text, std::size_t pos) {
  return static_cast<unsigned char>(text[pos]);
}

}  // namespace

Decoded decode_at(std::string_view text, std::size_t pos) {
  const unsigned lead = byte_at(text, pos);
  if (lead < 0x80) return {lead, 1, true};

  std::size_t length = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // C0 and C1 are left out because they could start only overlong forms: C1 BF would give 0x7F.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1Fu;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0Fu;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07u;
    min = 0x10000;
  } else {
    return {kReplacement, 1, false};
  }
  if (length > text.size() - pos) return {kReplacement, 1, false};
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned b = byte_at(text, pos + i);
    if ((b & 0xC0u) != 0x80u) return {kReplacement, 1, false};
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // E0 80 AF gets through the loop as 0x2F, below the 0x800 minimum for three bytes, and is
  // refused here.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return {kReplacement, 1, false};
  }
  return {cp, length, true};
}

void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace tarnvale::utf8
