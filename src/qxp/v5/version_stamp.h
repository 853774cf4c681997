#ifndef TARNVALE_QXP_V5_VERSION_STAMP_H_
#define TARNVALE_QXP_V5_VERSION_STAMP_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tarnvale::qxp::v5 {

// The first "QuarkXPress" that printable text follows, with that text: at
// most 64 printable bytes from the word on, spaces trimmed at both ends.
// Absent when no occurrence qualifies.
std::optional<std::string> find_version_stamp(std::span<const std::uint8_t> file);

}  // namespace tarnvale::qxp::v5

#endif  // TARNVALE_QXP_V5_VERSION_STAMP_H_
