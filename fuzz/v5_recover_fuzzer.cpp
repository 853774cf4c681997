// QuarkXPress 5 identification on arbitrary bytes. When the bytes do not
// carry a 5.0 header of their own, the identification still runs on them
// under a made-up one, since a damaged file reaches it with its own header.

#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "qxp/header.h"
#include "qxp/v5/recover.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tarnvale::qxp::QxpHeader;
  using tarnvale::qxp::QxpVersion;
  const std::span<const std::uint8_t> bytes(data, size);

  QxpHeader header;
  const auto parsed = tarnvale::qxp::parse_header(bytes);
  if (parsed && parsed->version.code == QxpVersion::kV5) {
    header = *parsed;
  } else {
    header.version.code = QxpVersion::kV5;
    header.raw_version = 0x42;
    header.big_endian = size > 2 && data[2] == 'M';
  }
  const auto found = tarnvale::qxp::v5::recover(bytes, header);
  FUZZ_CHECK(found.has_value());
  FUZZ_CHECK(found->notes.size() >= 2 && found->notes.size() <= 4);
  if (found->app_version) {
    FUZZ_CHECK(found->app_version->size() <= 64);
    FUZZ_CHECK(found->app_version->rfind("QuarkXPress", 0) == 0);
  }

  header.version.code = QxpVersion::kV4;
  FUZZ_CHECK(!tarnvale::qxp::v5::recover(bytes, header).has_value());
  return 0;
}
