// The structured reader on arbitrary bytes: an error kind or a layout model
// that keeps its promises.

#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "fuzz/layout_checks.h"
#include "qxp/layout/parse_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto result = tarnvale::qxp::layout::parse_layout(bytes);
  if (!result) {
    FUZZ_CHECK(result.error().kind <= tarnvale::qxp::HeaderError::kQuarkXPress5);
    return 0;
  }
  FUZZ_CHECK(result->header.layout_ok);
  tarnvale::fuzz::check_layout(*result, size);
  return 0;
}
