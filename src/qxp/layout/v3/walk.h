#ifndef TARNVALE_QXP_LAYOUT_V3_WALK_H_
#define TARNVALE_QXP_LAYOUT_V3_WALK_H_

#include <cstdint>
#include <span>

#include "base/result.h"
#include "qxp/header.h"
#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

// Most pages (master pages included) a header may announce; more means the
// header is not a layout header at all.
constexpr std::uint32_t kMaxPagesV3 = 2000;

// Reads a 3.1 or 3.3 document whose header `parse_header` has accepted: the
// setup records, the pages with their objects, then the stories and pictures
// the objects name. Damage never fails the call: it ends the part of the
// reading that cannot go on and adds a note. The errors: NotQuarkXPress when
// the header announces more than kMaxPagesV3 pages, TooShort when `bytes`
// cannot hold the header fields.
Result<LayoutDocument, HeaderError> parse_layout_v3(std::span<const std::uint8_t> bytes,
                                                    const QxpHeader& header);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_V3_WALK_H_
