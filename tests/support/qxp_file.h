#ifndef TARNVALE_TESTS_SUPPORT_QXP_FILE_H_
#define TARNVALE_TESTS_SUPPORT_QXP_FILE_H_

// The container of a QuarkXPress file as a test writes it: a header block and
// 256-byte blocks joined into chains by 4-byte links.

#include <cstdint>
#include <optional>
#include <vector>

#include "support/bytes.h"

namespace tvtest {

constexpr std::size_t kBlockSize = 256;

struct HeaderModel {
  bool big_endian = true;
  std::uint16_t version_word = 0x41;
  std::uint16_t seed = 0;
  std::uint16_t step = 0;
  std::uint8_t layout_flag = 0xFF;  // byte 0x1A
  // 3.1/3.3: word at 0x40 (body pages) and byte at 0x75 (master pages).
  // 4.x: the scrambled word at 0x22 is derived from these and the seed.
  std::uint16_t body_pages = 0;
  std::uint8_t master_pages = 0;
};

// One run of a chain: `block` is where it starts; `blocks` > 1 or `multi`
// makes it a multi-block run (entered by a negative link, block count word
// first). The first run of a chain is always entered as a single block.
struct Run {
  std::uint32_t block = 0;
  std::uint16_t blocks = 1;
  bool multi = false;
};

// Payload bytes a run carries.
std::size_t run_capacity(const Run& run);

class QxpFile {
 public:
  explicit QxpFile(const HeaderModel& header);

  bool big_endian() const { return big_endian_; }

  // Block n as a writable 256-byte area (grows the file as needed).
  std::uint8_t* block(std::uint32_t n);
  // Places `bytes` at file offset `offset`, growing the file as needed.
  void put(std::size_t offset, const ByteVec& bytes);
  void put_u16(std::size_t offset, unsigned v);
  void put_i32(std::size_t offset, std::int32_t v);

  // Writes `payload` over the given runs, linking each to the next. Missing
  // payload is zero-filled; a payload longer than the runs hold is cut. The
  // link of the last run is `end_link` (0 ends the chain).
  void write_chain(const std::vector<Run>& runs, const ByteVec& payload, std::int32_t end_link = 0);

  // Writes `payload` into consecutive fresh single blocks starting at
  // `first_block` and returns the runs used (convenience for tests that
  // do not care about the run layout).
  std::vector<Run> write_simple_chain(std::uint32_t first_block, const ByteVec& payload);

  // Next block number past the current end of the file.
  std::uint32_t next_free_block() const;

  ByteVec take() { return std::move(bytes_); }
  const ByteVec& bytes() const { return bytes_; }

 private:
  void ensure(std::size_t size);
  bool big_endian_;
  ByteVec bytes_;
};

// Writes `payload` as a chain of fresh blocks at the end of the file: single
// blocks, or one single block followed by one multi-block run. Returns the
// chain's first block.
std::uint32_t add_chain(QxpFile& file, const ByteVec& payload, bool multi_block = false);

// The first two blocks (512 bytes) of a file with `header`: the header words
// of 3.x lie in block 2.
ByteVec header_blocks(const HeaderModel& header);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_QXP_FILE_H_
