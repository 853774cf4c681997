/*
 * Scans the file byte by byte for the product word and returns the first occurrence that printable
 * text follows, cut at 64 bytes and without trailing spaces.
 */
#include "qxp/v5/version_stamp.h"

#include <algorithm>
#include <string_view>

namespace tarnvale::qxp::v5 {
namespace {

constexpr std::string_view kWord = "QuarkXPress";
constexpr std::size_t kMaxStamp = 64;

bool is_printable(std::uint8_t b) { return b >= 0x20 && b <= 0x7E; }

}  // namespace

std::optional<std::string> find_version_stamp(std::span<const std::uint8_t> file) {
  const std::size_t n = file.size();
  if (n < kWord.size()) return std::nullopt;
  for (std::size_t i = 0; i + kWord.size() <= n; ++i) {
    if (!std::equal(kWord.begin(), kWord.end(), file.begin() + static_cast<std::ptrdiff_t>(i),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; })) {
      continue;
    }
    const std::size_t limit = std::min(n, i + kMaxStamp);
    std::size_t end = i;
    while (end < limit && is_printable(file[end])) ++end;
    // The word has 11 letters, so a match followed by a NUL gives a run of exactly 11 and the
    // search goes on.
    if (end - i <= kWord.size()) continue;  // nothing printable follows the word

    std::string_view run(reinterpret_cast<const char*>(file.data() + i), end - i);
    // The run begins with a letter, so `last` is always a valid position.
    const auto last = run.find_last_not_of(' ');
    return std::string(run.substr(0, last + 1));  // starts with the word: nothing to trim in front
  }
  return std::nullopt;
}

}  // namespace tarnvale::qxp::v5
