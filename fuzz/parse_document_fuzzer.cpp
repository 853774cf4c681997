// The conservative fallback scan on arbitrary bytes, with the promises of its
// answer.

#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_check.h"
#include "qxp/fallback_scan.h"

// An input that yields no document passes at once; the checks bind only an answer that was given.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto document = tarnvale::qxp::parse_document(bytes);
  if (!document) return 0;
  FUZZ_CHECK(document->fonts.size() <= 256);
  FUZZ_CHECK(document->colours.size() <= 9);
  std::uint64_t previous_end = 0;
  for (const tarnvale::qxp::Story& story : document->stories) {
    FUZZ_CHECK(story.offset % 256 == 0);
    FUZZ_CHECK(story.offset >= 512 && story.offset >= previous_end);
    FUZZ_CHECK(story.offset < size);
    // One past the offset makes the next check demand strictly rising offsets: after a story at
    // 512 the next needs at least 513 and, as a multiple of 256, 768.
    previous_end = story.offset + 1;
  }
  for (const std::string& font : document->fonts) {
    FUZZ_CHECK(font.size() >= 5 && font.size() <= 63);
  }
  return 0;
}
