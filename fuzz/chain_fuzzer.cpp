// chain on arbitrary bytes. The first two bytes of a file are never read by
// anyone, so they choose the start block (little-endian) and byte 2 the byte
// order, as a header would ("M" for big-endian); a seed written as a real
// container thus keeps its meaning.

#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "qxp/chain.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tarnvale::qxp::chain::chain;
  using tarnvale::qxp::chain::kBlockSize;
  if (size < 3) return 0;
  const std::span<const std::uint8_t> file(data, size);
  const auto start = static_cast<std::uint32_t>(data[0] | data[1] << 8);
  const bool big_endian = data[2] == 'M';

  const std::vector<std::uint8_t> payload = chain(file, start, big_endian);
  // Every whole block is read at most once, and every run keeps at least
  // its 4-byte link out of the payload.
  const std::size_t whole = size / kBlockSize * kBlockSize;
  FUZZ_CHECK(payload.empty() || payload.size() + 4 <= whole);
  // The payload only depends on the bytes and the start.
  FUZZ_CHECK(chain(file, start, big_endian) == payload);
  // Block 3, where every document's record stream begins.
  const std::vector<std::uint8_t> records = chain(file, 3, big_endian);
  FUZZ_CHECK(records.empty() || records.size() + 4 <= whole);
  return 0;
}
