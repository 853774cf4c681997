// The RTF writer fed with whatever the structured reader makes of arbitrary
// bytes; the document must be 7-bit text whose groups balance.

#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_check.h"
#include "qxp/layout/parse_layout.h"
#include "rtf/rtf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto document = tarnvale::qxp::layout::parse_layout(bytes);
  if (!document) return 0;
  const auto rtf = tarnvale::rtf::build_rtf(*document);
  if (!rtf) return 0;

  FUZZ_CHECK(rtf->rfind("{\\rtf1\\ansi\\deff0{\\fonttbl", 0) == 0);
  long depth = 0;
  for (std::size_t i = 0; i < rtf->size(); ++i) {
    const char c = (*rtf)[i];
    FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
    if (c == '\\') {
      ++i;  // the escaped character or the first letter of a control word
      continue;
    }
    if (c == '{') ++depth;
    if (c != '}') continue;
    --depth;
    FUZZ_CHECK(depth >= 0);
    if (depth == 0) FUZZ_CHECK(i + 2 == rtf->size());  // only the final "}\n" closes it all
  }
  FUZZ_CHECK(depth == 0);
  return 0;
}
