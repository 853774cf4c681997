// The synthetic fixture's parser and XML escaping on arbitrary text.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/synthetic_fixture.h"
#include "fuzz/fuzz_check.h"
#include "idml/xml_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = tarnvale::parse_synthetic(text);
  if (parsed) {
    FUZZ_CHECK(parsed->pages > 0);
    for (const std::string& font : parsed->fonts) FUZZ_CHECK(!font.empty());
    const std::string escaped = tarnvale::idml::esc(parsed->text, tarnvale::idml::Unfit::keep);
    FUZZ_CHECK(escaped.find('<') == std::string::npos);
  } else {
    // A refusal must say why.
    FUZZ_CHECK(!parsed.error().empty());
  }
  // The raw input is escaped as well, whether or not it parsed.
  const std::string escaped = tarnvale::idml::esc(text, tarnvale::idml::Unfit::keep);
  // The upper bound allows six bytes for each input byte, the length of &quot;. For empty input
  // both bounds are 0, so the result must be empty too.
  FUZZ_CHECK(escaped.size() >= size && escaped.size() <= 6 * size);
  return 0;
}
