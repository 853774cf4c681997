/*
 * Writes the header and block chains of a test file into one growing byte buffer. The constructor
 * lays down the two header blocks, so fresh chains start at block 3 or later. Chain writing takes
 * a list of runs, fills each with its share of the payload and ends it with a link to the next;
 * the convenience functions only choose the runs.
 */
#include "support/qxp_file.h"

#include <algorithm>

namespace tvtest {

// A single block gives 4 bytes to its link and carries 252. A multi-block run also gives 2 to its
// count word, once for the whole run: 3 blocks carry 762.
std::size_t run_capacity(const Run& run) {
  if (!run.multi && run.blocks == 1) return kBlockSize - 4;
  return run.blocks * kBlockSize - 6;
}

ByteVec header_blocks(const HeaderModel& h) {
  Bytes b(h.big_endian);
  b.u8(0).u8(0);
  b.ascii(h.big_endian ? "MM" : "II");
  b.ascii("XPR").u8(0x3D);
  b.u16(h.version_word);
  b.zeros(2 * kBlockSize - b.size());
  ByteVec out = b.take();
  auto put16 = [&](std::size_t off, unsigned v) {
    Bytes t(h.big_endian);
    t.u16(v);
    out[off] = t.bytes()[0];
    out[off + 1] = t.bytes()[1];
  };
  out[0x1A] = h.layout_flag;
  const bool v3 = h.version_word == 0x39 || h.version_word == 0x3E || h.version_word == 0x3F;
  if (v3) {
    put16(0x110, h.seed);
    put16(0x112, h.step);
    put16(0x40, h.body_pages);
    out[0x75] = h.master_pages;
  } else {
    put16(0x80, h.seed);
    put16(0x52, h.step);
    // With 1 body page and seed 0x2B93 the stored word is 0x2B91; the same XOR turns it back into
    // 1.
    put16(0x22, (h.body_pages ^ h.seed ^ 3u) & 0xFFFFu);
    out[0x4D] = h.master_pages;
  }
  return out;
}

QxpFile::QxpFile(const HeaderModel& header)
    : big_endian_(header.big_endian), bytes_(header_blocks(header)) {}

void QxpFile::ensure(std::size_t size) {
  if (bytes_.size() < size) bytes_.resize(size, 0);
}

// Blocks count from 1, so n must not be 0; block 3 starts at offset 512. The pointer holds only
// until the file next grows, which may move the buffer.
std::uint8_t* QxpFile::block(std::uint32_t n) {
  ensure(static_cast<std::size_t>(n) * kBlockSize);
  return bytes_.data() + static_cast<std::size_t>(n - 1) * kBlockSize;
}

void QxpFile::put(std::size_t offset, const ByteVec& bytes) {
  ensure(offset + bytes.size());
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
}

void QxpFile::put_u16(std::size_t offset, unsigned v) {
  Bytes b(big_endian_);
  put(offset, b.u16(v).take());
}

void QxpFile::put_i32(std::size_t offset, std::int32_t v) {
  Bytes b(big_endian_);
  put(offset, b.i32(v).take());
}

void QxpFile::write_chain(const std::vector<Run>& runs, const ByteVec& payload,
                          std::int32_t end_link) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    const bool multi = run.multi || run.blocks > 1;
    const std::size_t start = static_cast<std::size_t>(run.block - 1) * kBlockSize;
    const std::size_t end = start + run.blocks * kBlockSize;
    ensure(end);
    std::size_t at = start;
    if (multi) {
      put_u16(start, run.blocks);
      at += 2;
    }
    const std::size_t cap = run_capacity(run);
    // Once the payload is used up n is 0, yet the run still gets its count word and link.
    const std::size_t n = std::min(cap, payload.size() - std::min(used, payload.size()));
    std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(used), n,
                bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    used += n;
    std::int32_t link = end_link;
    if (i + 1 < runs.size()) {
      const Run& next = runs[i + 1];
      const bool next_multi = next.multi || next.blocks > 1;
      // The sign tells a reader how to enter the next run: block 9 is linked as -9 when it starts
      // with a count word, else as 9.
      link = next_multi ? -static_cast<std::int32_t>(next.block)
                        : static_cast<std::int32_t>(next.block);
    }
    put_i32(end - 4, link);
  }
}

std::vector<Run> QxpFile::write_simple_chain(std::uint32_t first_block, const ByteVec& payload) {
  std::vector<Run> runs;
  std::size_t left = payload.size();
  std::uint32_t b = first_block;
  // The body runs at least once, so an empty payload still takes one block; 253 bytes take two.
  do {
    runs.push_back(Run{b++, 1, false});
    left -= std::min(left, kBlockSize - 4);
  } while (left > 0);
  write_chain(runs, payload);
  return runs;
}

std::uint32_t QxpFile::next_free_block() const {
  // Rounds a partly filled last block up: 512 bytes give block 3, 513 give block 4.
  return static_cast<std::uint32_t>((bytes_.size() + kBlockSize - 1) / kBlockSize) + 1;
}

std::uint32_t add_chain(QxpFile& file, const ByteVec& payload, bool multi_block) {
  const std::uint32_t first = file.next_free_block();
  if (!multi_block) {
    file.write_simple_chain(first, payload);
    return first;
  }
  // A chain's first run is always a single block; the rest goes into one
  // multi-block run of as many blocks as it needs.
  std::vector<Run> runs{Run{first, 1, false}};
  const std::size_t rest = payload.size() - std::min(payload.size(), kBlockSize - 4);
  // The 6 covers the count word and the link. A payload of 1000 leaves 748 after the first block,
  // which needs 3 blocks.
  const auto blocks = static_cast<std::uint16_t>(
      std::max<std::size_t>(1, (rest + 6 + kBlockSize - 1) / kBlockSize));
  runs.push_back(Run{first + 1, blocks, true});
  file.write_chain(runs, payload);
  return first;
}

}  // namespace tvtest
