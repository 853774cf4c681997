#ifndef TARNVALE_TESTS_SUPPORT_V5_FILES_H_
#define TARNVALE_TESTS_SUPPORT_V5_FILES_H_

// QuarkXPress 5.0 files: the header, the document's first two chains over
// stand-in payload (block 3 goes on in the multi-block run 5-6, block 4 is a
// one-block chain), and printable runs (version stamps) placed at chosen
// offsets. Cutting a file below 768 bytes leaves no whole block 3.

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace tvtest {

// The first byte behind the chains that v5_file writes.
constexpr std::size_t kV5FreeOffset = 6 * 256;

struct Placed {
  std::size_t offset = 0;
  std::string bytes;
};

struct V5FileModel {
  bool big_endian = true;
  std::uint16_t seed = 0x4D2A;
  std::uint16_t step = 0x0107;
  std::vector<Placed> texts;  // raw bytes at their offsets
  // When non-zero, the file is cut (or zero-filled) to exactly this length;
  // otherwise it ends on the block boundary after the last text.
  std::size_t length = 0;
};

ByteVec v5_file(const V5FileModel& model);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_V5_FILES_H_
