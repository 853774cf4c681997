#ifndef TARNVALE_QXP_LAYOUT_PARSE_LAYOUT_H_
#define TARNVALE_QXP_LAYOUT_PARSE_LAYOUT_H_

#include <cstdint>
#include <span>

#include "base/result.h"
#include "qxp/header.h"
#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

// The structured reader's one entry. Decodes a 3.1, 3.3 or 4.0-4.1 document
// into its layout model. Every other answer is a HeaderError whose kind names
// the road to take instead: the header's own errors unchanged, QuarkXPress5
// for a 5.0 file, LayoutUnavailable when the header says the layout records
// cannot be used, NotQuarkXPress when the header announces more than 2000
// pages. Damage past the header never fails: it becomes notes.
Result<LayoutDocument, HeaderError> parse_layout(std::span<const std::uint8_t> bytes);

// The same for a caller that has parsed the header of `bytes` already and
// chosen its road by it: the answers after the header's own are unchanged.
Result<LayoutDocument, HeaderError> parse_layout(std::span<const std::uint8_t> bytes,
                                                 const QxpHeader& header);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_PARSE_LAYOUT_H_
