// parse_header on arbitrary bytes, with the promises of its answer.

#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "qxp/header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tarnvale::qxp::QxpVersion;
  const std::span<const std::uint8_t> bytes(data, size);
  const auto header = tarnvale::qxp::parse_header(bytes);
  if (header) {
    // Must stay ahead of the byte order check, which reads data[2]: FUZZ_CHECK aborts on a shorter
    // input before that read.
    FUZZ_CHECK(size >= 512);
    FUZZ_CHECK(header->version.code <= QxpVersion::kV5);
    FUZZ_CHECK(header->big_endian == (data[2] == 'M'));
    FUZZ_CHECK(!QxpVersion::label(header->version.code, header->raw_version).empty());
  } else {
    const auto& error = header.error();
    FUZZ_CHECK(error.kind <= tarnvale::qxp::HeaderError::kTooShort);
    if (error.unsupported()) {
      FUZZ_CHECK(size >= 512);
      // For an unsupported version the error's kind serves as the version code, so label() takes
      // it just as it takes an accepted header's code.
      FUZZ_CHECK(!QxpVersion::label(error.kind, error.raw_version).empty());
    }
  }
  return 0;
}
