#include "qxp/chain.h"

#include <limits>

#include "qxp/byte_order.h"

namespace tarnvale::qxp::chain {
namespace {

// A run of blocks starts with its u16 block count; every run or single block
// ends with the i32 link to the next.
constexpr std::size_t kRunCountSize = 2;
constexpr std::size_t kLinkSize = 4;

// Appends the chain's payload to `out`; false (with `out` holding part of it)
// as soon as more than `max_bytes` would have been appended.
bool gather(std::span<const std::uint8_t> file, std::uint32_t start_block, bool big_endian,
            std::size_t max_bytes, std::vector<std::uint8_t>& out) {
  const std::size_t len = file.size();
  const std::uint64_t limit = len == 0 ? 0 : len / kBlockSize + 1;
  if (start_block == 0 || start_block > limit) return true;

  std::vector<bool> visited(static_cast<std::size_t>(limit) + 1, false);
  std::size_t appended = 0;
  std::uint64_t b = start_block;
  bool multi = false;
  for (;;) {
    const std::size_t off = static_cast<std::size_t>((b - 1) * kBlockSize);
    std::uint64_t count = 1;
    std::size_t payload_start = off;
    if (multi) {
      const auto run_blocks = read_u16(file, off, big_endian);
      if (!run_blocks) break;
      count = *run_blocks;
      payload_start = off + kRunCountSize;
    }
    if (count > limit - b) count = limit - b;
    if (count == 0) break;

    std::uint64_t fresh = 0;
    bool cut = false;
    for (; fresh < count; ++fresh) {
      const auto blk = static_cast<std::size_t>(b + fresh);
      if (visited[blk]) {
        cut = true;
        break;
      }
      visited[blk] = true;
    }
    if (fresh == 0) break;

    const std::size_t end = static_cast<std::size_t>((b - 1 + fresh) * kBlockSize);
    const std::size_t link_pos = end - kLinkSize;
    if (link_pos > payload_start) {
      const std::size_t n = link_pos - payload_start;
      if (n > max_bytes - appended) return false;
      out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(payload_start),
                 file.begin() + static_cast<std::ptrdiff_t>(link_pos));
      appended += n;
    }
    if (cut) break;

    // The link word lies in the file: the run was cut to the blocks the file holds.
    const auto link = static_cast<std::int32_t>(
        unpack_uint(file.subspan(link_pos).first<kLinkSize>(), big_endian));
    multi = link < 0;
    const std::uint64_t next = link < 0
                                   ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(link))
                                   : static_cast<std::uint64_t>(link);
    if (next == 0 || next > limit) break;
    b = next;
  }
  return true;
}

// A chain never gathers more than the file holds, so this limit is never met.
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

}  // namespace

std::vector<std::uint8_t> chain(std::span<const std::uint8_t> file, std::uint32_t start_block,
                                bool big_endian) {
  std::vector<std::uint8_t> out;
  gather(file, start_block, big_endian, kNoLimit, out);
  return out;
}

bool append_chain_within(std::span<const std::uint8_t> file, std::uint32_t start_block,
                         bool big_endian, std::size_t max_bytes, std::vector<std::uint8_t>& out) {
  return gather(file, start_block, big_endian, max_bytes, out);
}

std::optional<std::vector<std::uint8_t>> chain_within(std::span<const std::uint8_t> file,
                                                      std::uint32_t start_block, bool big_endian,
                                                      std::size_t max_bytes) {
  std::vector<std::uint8_t> out;
  if (!gather(file, start_block, big_endian, max_bytes, out)) return std::nullopt;
  return out;
}

}  // namespace tarnvale::qxp::chain
