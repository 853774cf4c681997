#ifndef TARNVALE_QXP_V5_RECOVER_H_
#define TARNVALE_QXP_V5_RECOVER_H_

// Identification of QuarkXPress 5.0 documents: what can be confirmed without
// decoding their obfuscated document stream.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qxp/header.h"

namespace tarnvale::qxp::v5 {

struct V5Document {
  QxpHeader header;
  std::vector<std::string> notes;          // fixed explanations, in a fixed order
  std::optional<std::string> app_version;  // e.g. "QuarkXPress 5.0"
  bool chains_readable = false;            // the chain from block 3 or 4 gave bytes
};

// Absent exactly when the header is not version 5.0. A truncated or damaged
// file is not an error: it shows in `chains_readable` and the notes.
std::optional<V5Document> recover(std::span<const std::uint8_t> file, const QxpHeader& header);

}  // namespace tarnvale::qxp::v5

#endif  // TARNVALE_QXP_V5_RECOVER_H_
