#ifndef TARNVALE_ZIPW_CRC32_H_
#define TARNVALE_ZIPW_CRC32_H_

#include <cstdint>
#include <span>

namespace tarnvale::zipw {

// The CRC-32 of ZIP and IEEE 802.3 (reflected polynomial 0xEDB88320, initial
// value and final complement 0xFFFFFFFF). Empty data gives 0.
std::uint32_t crc32(std::span<const std::uint8_t> data);

}  // namespace tarnvale::zipw

#endif  // TARNVALE_ZIPW_CRC32_H_
