#ifndef TARNVALE_QXP_LAYOUT_V4_WALK_H_
#define TARNVALE_QXP_LAYOUT_V4_WALK_H_

#include <cstdint>
#include <span>

#include "base/result.h"
#include "qxp/header.h"
#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

// Most pages a document may claim before its header counts as foreign.
constexpr std::uint32_t kMaxPagesV4 = 2000;

// Reads a 4.0-4.1 document whose header `header` has already accepted:
// setup records, then pages with their objects, then the stories their text
// frames start and the pictures of their picture boxes. Damage ends only the
// part of the walk that cannot go on and adds a note; what follows it is not
// guessed. Errors: NotQuarkXPress when the header claims more than
// kMaxPagesV4 pages, TooShort when `file` cannot hold the header fields.
Result<LayoutDocument, HeaderError> parse_layout_v4(std::span<const std::uint8_t> file,
                                                    const QxpHeader& header);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_V4_WALK_H_
