#include "qxp/fallback_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "base/utf8_text.h"
#include "qxp/text.h"

namespace tarnvale::qxp {
namespace {

// The first two blocks hold the header; the scans never look there.
constexpr std::size_t kScanStart = 512;
// The font table lies past the region's first 512 bytes.
constexpr std::size_t kFontStart = 1024;
constexpr std::size_t kMinFontRegion = 513;
constexpr std::size_t kStoryAlign = 256;
constexpr std::size_t kStoryGuard = 32;  // zero bytes on each side of a story
constexpr std::size_t kMinStoryChars = 20;
constexpr std::size_t kMaxFonts = 256;
constexpr std::size_t kMinFontName = 5;
constexpr std::size_t kMaxFontName = 63;

constexpr std::array<std::string_view, 9> kColourNames = {
    "White", "Black", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow", "Registration"};
constexpr std::size_t kMinColourName = 3;  // "Red"

bool is_text_byte(std::uint8_t b) {
  return b == 0x09 || b == 0x0D || (b >= 0x20 && b <= 0x7E) || b >= 0xA0;
}

bool is_printable(std::uint8_t b) { return b >= 0x20 && b <= 0x7E; }

// The first position from `pos` on whose byte is not printable, or the end.
// Eight bytes at a time: runs of text and of some picture data are long.
std::size_t printable_end(std::span<const std::uint8_t> bytes, std::size_t pos) {
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  const std::size_t n = bytes.size();
  if constexpr (std::endian::native == std::endian::little) {
    while (n - pos >= 8) {
      std::uint64_t x = 0;
      std::memcpy(&x, bytes.data() + pos, 8);
      const std::uint64_t low = x & kLow7;
      // Per byte, the high bit is set when the byte is 0x80 or above, below
      // 0x20, or 0x7F; no sum carries into the next byte.
      const std::uint64_t stop = (x & kHigh) | (~(low + 0x6060606060606060u) & kHigh) |
                                 ((low + 0x0101010101010101u) & kHigh);
      if (stop != 0) return pos + static_cast<std::size_t>(std::countr_zero(stop) / 8);
      pos += 8;
    }
  }
  while (pos < n && is_printable(bytes[pos])) ++pos;
  return pos;
}

bool is_colour_name(std::string_view s) {
  return std::find(kColourNames.begin(), kColourNames.end(), s) != kColourNames.end();
}

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_letter(char c) { return is_upper(c) || is_lower(c); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A printable run holds no white space but spaces.
std::string_view trim_spaces(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

bool is_font_name(std::string_view s) {
  if (s.size() < kMinFontName || s.size() > kMaxFontName) return false;
  std::size_t letters = 0;
  for (const char c : s) {
    if (!is_letter(c) && !is_digit(c) && c != '-') return false;
    if (is_letter(c)) ++letters;
  }
  if (!is_upper(s.front()) || !is_letter(s.back())) return false;
  // Every hyphen-separated part is non-empty and capitalised: "Times-Roman".
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '-') continue;
    if (i + 1 >= s.size() || !is_upper(s[i + 1])) return false;
  }
  return 2 * letters >= s.size();
}

// Calls `visit` with the trimmed text of every whole printable run of at
// least `min_len` bytes that starts in [from, to), in file order, until it
// returns false. A run cut by `from` (its first byte lies before) or by the
// end of the data is not whole: a piece of a longer run could otherwise pass
// for a name it is not. Shorter runs cannot trim to a name the visitors look
// for, so they are stepped over: the byte `min_len - 1` ahead is looked at
// first, and when it is not printable no long run starts before it.
template <class Visit>
void for_each_printable_run(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                            std::size_t min_len, Visit visit) {
  const std::size_t n = bytes.size();
  to = std::min(to, n);
  std::size_t i = from;
  if (i > 0 && i < to && is_printable(bytes[i - 1])) {
    while (i < n && is_printable(bytes[i])) ++i;
    ++i;  // past the byte that ends the cut run
  }
  // Here, and after every step below, bytes[i - 1] is not printable.
  while (i < to) {
    const std::size_t probe = i + min_len - 1;
    if (probe >= n) return;  // any run from here is short or reaches the end
    if (!is_printable(bytes[probe])) {
      i = probe + 1;
      continue;
    }
    std::size_t start = probe;
    while (start > i && is_printable(bytes[start - 1])) --start;
    if (start >= to) return;
    const std::size_t end = printable_end(bytes, probe + 1);
    if (end == n) return;
    if (end - start >= min_len) {
      const std::string_view run(reinterpret_cast<const char*>(bytes.data() + start), end - start);
      if (!visit(start, trim_spaces(run))) return;
    }
    i = end + 1;
  }
}

bool all_zero(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

std::size_t visible_chars(std::span<const std::uint8_t> run, bool mac) {
  std::size_t count = 0;
  for (const std::uint8_t b : run) {
    const char32_t c = decode_byte(b, mac);
    if (c != 0 && !is_white_space(c)) ++count;
  }
  return count;
}

}  // namespace

DocumentResult parse_document(std::span<const std::uint8_t> bytes) {
  const HeaderResult header = parse_header(bytes);
  if (!header) return header.error();
  return parse_document(bytes, *header);
}

Document parse_document(std::span<const std::uint8_t> bytes, const QxpHeader& header) {
  Document doc;
  doc.header = header;
  doc.stories = extract_stories(bytes, doc.header);
  doc.fonts = extract_fonts(bytes);
  doc.colours = extract_colours(bytes);
  return doc;
}

std::vector<Story> extract_stories(std::span<const std::uint8_t> bytes, const QxpHeader& header) {
  std::vector<Story> stories;
  const std::size_t n = bytes.size();
  if (n <= kScanStart) return stories;

  std::size_t i = kScanStart;
  while (i < n) {
    if (!is_text_byte(bytes[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && is_text_byte(bytes[j])) ++j;

    // i >= 512, so the guard in front always lies inside the data.
    const bool candidate = i % kStoryAlign == 0 && j < n && n - j >= kStoryGuard &&
                           all_zero(bytes.subspan(i - kStoryGuard, kStoryGuard)) &&
                           all_zero(bytes.subspan(j, kStoryGuard));
    if (candidate) {
      const auto run = bytes.subspan(i, j - i);
      if (visible_chars(run, header.big_endian) >= kMinStoryChars) {
        stories.push_back(Story{decode_text(run, header.big_endian), i});
      }
    }
    i = j;
  }
  return stories;
}

std::vector<std::string> extract_fonts(std::span<const std::uint8_t> bytes) {
  std::vector<std::string> fonts;
  const std::size_t n = bytes.size();

  // The font table comes before the colour swatches: the first standard
  // colour name closes the region.
  std::size_t end = n;
  if (n > kScanStart) {
    for_each_printable_run(bytes, kScanStart, n, kMinColourName,
                           [&](std::size_t start, std::string_view s) {
                             if (!is_colour_name(s)) return true;
                             end = start;
                             return false;
                           });
  }
  const std::size_t begin = std::min(n, kScanStart);
  if (end - begin < kMinFontRegion) return fonts;

  for_each_printable_run(
      bytes, kFontStart, end, kMinFontName, [&](std::size_t, std::string_view s) {
        if (is_font_name(s) && std::find(fonts.begin(), fonts.end(), s) == fonts.end()) {
          fonts.emplace_back(s);
        }
        return fonts.size() < kMaxFonts;
      });
  return fonts;
}

std::vector<std::string> extract_colours(std::span<const std::uint8_t> bytes) {
  std::vector<std::string> colours;
  if (bytes.size() <= kScanStart) return colours;
  for_each_printable_run(
      bytes, kScanStart, bytes.size(), kMinColourName, [&](std::size_t, std::string_view s) {
        if (is_colour_name(s) && std::find(colours.begin(), colours.end(), s) == colours.end()) {
          colours.emplace_back(s);
        }
        return colours.size() < kColourNames.size();
      });
  return colours;
}

}  // namespace tarnvale::qxp
