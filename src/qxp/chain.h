#ifndef TARNVALE_QXP_CHAIN_H_
#define TARNVALE_QXP_CHAIN_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tarnvale::qxp::chain {

constexpr std::size_t kBlockSize = 256;

// Follows the chain of 256-byte runs that starts at single block `start_block`
// (numbered from 1) and returns the joined payload. A broken chain (a link out
// of range, a loop, a run past the file) ends the payload where it breaks; the
// caller decides what a short or empty result means. Each block is read at
// most once.
std::vector<std::uint8_t> chain(std::span<const std::uint8_t> file, std::uint32_t start_block,
                                bool big_endian);

// The same, for callers that hold a byte budget: absent as soon as the joined
// payload would pass `max_bytes`, so that gathering costs at most that much.
std::optional<std::vector<std::uint8_t>> chain_within(std::span<const std::uint8_t> file,
                                                      std::uint32_t start_block, bool big_endian,
                                                      std::size_t max_bytes);
// The payload appended to `out`, for callers that put it behind bytes of
// their own without copying it again, within a budget: false, with part of
// the payload appended, as soon as more than `max_bytes` would have been
// appended.
bool append_chain_within(std::span<const std::uint8_t> file, std::uint32_t start_block,
                         bool big_endian, std::size_t max_bytes, std::vector<std::uint8_t>& out);

}  // namespace tarnvale::qxp::chain

#endif  // TARNVALE_QXP_CHAIN_H_
