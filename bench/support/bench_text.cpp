/*
 * Makes filler text for stories, the same for a given length, code page and seed. raw_story_text()
 * draws one number per word from Lcg and uses different bits of it to choose the word and to end
 * the paragraph, until the length is reached.
 */
#include "support/bench_text.h"

#include <array>
#include <string_view>

namespace tvbench {
namespace {

// A small linear congruential generator: the same text on every machine.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  std::uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    // The low bits of a generator that wraps at 32 bits repeat after short periods, so the lowest
    // eight are dropped.
    return state_ >> 8;
  }

 private:
  std::uint32_t state_;
};

constexpr std::array<std::string_view, 24> kWords = {
    "the",  "harbour", "at",    "dawn",  "boats",    "leave", "quay",    "one",
    "by",   "while",   "opens", "its",   "shutters", "baker", "van",     "is",
    "late", "again",   "tide",  "turns", "noon",     "and",   "archive", "pages",
};

}  // namespace

std::string raw_story_text(std::size_t length, bool mac, std::uint32_t seed) {
  // Accented words and punctuation in each code page: "café", "naïve",
  // typographic quotes, an em dash.
  const std::string cafe = mac ? "caf\x8E" : "caf\xE9";
  const std::string naive = mac ? "na\x95ve" : "na\xEFve";
  const std::string open_quote = mac ? "\xD2" : "\x93";
  const std::string close_quote = mac ? "\xD3" : "\x94";
  const std::string dash = mac ? "\xD1" : "\x97";

  Lcg rng(seed);
  std::string out;
  out.reserve(length + 32);
  std::size_t words_in_paragraph = 0;
  while (out.size() < length) {
    const std::uint32_t r = rng.next();
    switch (r % 64) {
      case 0:
        out += cafe;
        break;
      case 1:
        out += naive;
        break;
      case 2:
        out += open_quote + std::string(kWords[r % kWords.size()]) + close_quote;
        break;
      case 3:
        out += dash;
        break;
      case 4:
        out += "R&D <draft> {v2} \\ \"quoted\"";
        break;
      case 5:
        out += "\tcolumn";
        break;
      default:
        // The low six bits chose the case, so the word is picked from the bits above them.
        out += kWords[(r >> 6) % kWords.size()];
        break;
    }
    // The limit is drawn anew for each word, from 40 to 99, so a paragraph has at most 99 words.
    if (++words_in_paragraph >= 40 + (r >> 12) % 60) {
      out += ".\r";
      words_in_paragraph = 0;
    } else {
      out += ' ';
    }
  }
  // Trims the overshoot, possibly in mid-word, so the result has exactly the length asked for.
  out.resize(length);
  return out;
}

}  // namespace tvbench
