/*
 * Lays out a file with two filled chains and then puts the requested texts over it. The texts go
 * in after the chains, so one placed inside a chain's blocks replaces the filler there, and the
 * length is settled last.
 */
#include "support/v5_files.h"

#include "support/qxp_file.h"

namespace tvtest {
namespace {

// Stand-in for the obfuscated stream: bytes with no printable stretch long
// enough to spell a stamp.
ByteVec scrambled(std::size_t n, unsigned salt) {
  ByteVec out(n);
  // Setting the top bit keeps each byte in 0x80-0xFF, outside ASCII. The salt shifts the pattern,
  // so the two chains hold different bytes.
  for (std::size_t i = 0; i < n; ++i)
    out[i] = static_cast<std::uint8_t>(0x80u | ((i * 37u + salt) & 0x7Fu));
  return out;
}

}  // namespace

ByteVec v5_file(const V5FileModel& m) {
  HeaderModel h;
  h.big_endian = m.big_endian;
  h.version_word = 0x42;
  h.seed = m.seed;
  h.step = m.step;
  QxpFile file(h);
  const std::vector<Run> first = {{3, 1, false}, {5, 2, true}};
  file.write_chain(first, scrambled(run_capacity(first[0]) + run_capacity(first[1]), 11));
  file.write_chain({{4, 1, false}}, scrambled(run_capacity({4, 1, false}), 29));
  for (const Placed& p : m.texts) file.put(p.offset, ByteVec(p.bytes.begin(), p.bytes.end()));

  ByteVec bytes = file.take();
  if (m.length != 0) {
    bytes.resize(m.length, 0);
  } else {
    // Rounds up to whole blocks: a 5-byte text at kV5FreeOffset ends at 1,541, and the file
    // becomes 1,792 bytes long.
    bytes.resize((bytes.size() + kBlockSize - 1) / kBlockSize * kBlockSize, 0);
  }
  return bytes;
}

}  // namespace tvtest
