// The colour and font scans step over printable runs too short to hold a
// name instead of reading every byte. These tests hold them to a plain
// byte-by-byte reading of the same rules on noisy data full of names,
// near-names and runs cut by the scan's start and by the end of the data.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qxp/fallback_scan.h"

namespace tarnvale::qxp {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::string_view, 9> kColours = {
    "White", "Black", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow", "Registration"};

bool printable(std::uint8_t b) { return b >= 0x20 && b <= 0x7E; }

// Whole printable runs from offset 512 on, trimmed of spaces, each colour
// name once in order of first sight.
std::vector<std::string> naive_colours(const Bytes& bytes) {
  std::vector<std::string> out;
  std::size_t i = 512;
  if (bytes.size() <= i) return out;
  while (i < bytes.size() && printable(bytes[i - 1]) && printable(bytes[i])) ++i;
  while (i < bytes.size()) {
    if (!printable(bytes[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < bytes.size() && printable(bytes[i])) ++i;
    if (i == bytes.size()) break;
    std::string run(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                    bytes.begin() + static_cast<std::ptrdiff_t>(i));
    run.erase(0, run.find_first_not_of(' '));
    run.erase(run.find_last_not_of(' ') + 1);
    const bool colour = std::find(kColours.begin(), kColours.end(), run) != kColours.end();
    if (colour && std::find(out.begin(), out.end(), run) == out.end()) out.push_back(run);
  }
  return out;
}

class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  std::uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }

 private:
  std::uint32_t state_;
};

// Random bytes with names dropped in: alone, padded with spaces, glued to
// other printable bytes, and astride offset 512 and the end of the data.
Bytes noisy_data(std::uint32_t seed, std::size_t size) {
  Noise noise(seed);
  Bytes out(size);
  for (std::uint8_t& b : out) b = static_cast<std::uint8_t>(noise.next());
  const char* const pieces[] = {"Red",       " Red ",       "Redx",    "xBlue",
                                "  Cyan",    "Re",          "Black  ", "Registration",
                                "Helvetica", "Times-Roman", "Magenta", "Gr"};
  for (std::size_t k = 0; k < size / 64; ++k) {
    const std::string_view piece = pieces[noise.next() % std::size(pieces)];
    const std::size_t at = noise.next() % size;
    for (std::size_t j = 0; j < piece.size() && at + j < size; ++j) {
      out[at + j] = static_cast<std::uint8_t>(piece[j]);
    }
    if (noise.next() % 2 == 0 && at + piece.size() < size) out[at + piece.size()] = 0;
    if (noise.next() % 2 == 0 && at > 0) out[at - 1] = 0x0A;
  }
  return out;
}

TEST(FallbackScanRuns, ColourScanMatchesAByteByByteReading) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    const Bytes bytes = noisy_data(seed, 500 + seed * 7);
    EXPECT_EQ(extract_colours(bytes), naive_colours(bytes));
  }
}

TEST(FallbackScanRuns, RunsCutByTheStartOrTheEndAreNotNames) {
  struct Case {
    const char* name;
    std::size_t at;  // where "Red" is written, with zero bytes around
    bool found;
  };
  const Case cases[] = {
      {"ends just before the scan starts", 509, false},
      {"crosses the start", 510, false},
      {"starts at the start", 512, true},
      {"ends one byte before the end", 1020, true},
      {"ends at the end", 1021, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes(1024, 0);
    if (c.at == 510) bytes[509] = 'x';
    for (std::size_t j = 0; j < 3; ++j) bytes[c.at + j] = static_cast<std::uint8_t>("Red"[j]);
    EXPECT_EQ(extract_colours(bytes),
              c.found ? std::vector<std::string>{"Red"} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tarnvale::qxp
