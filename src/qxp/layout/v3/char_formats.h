#ifndef TARNVALE_QXP_LAYOUT_V3_CHAR_FORMATS_H_
#define TARNVALE_QXP_LAYOUT_V3_CHAR_FORMATS_H_

#include <cstddef>
#include <optional>
#include <vector>

#include "qxp/layout/cursor.h"
#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

constexpr std::size_t kCharFormatEntrySizeV3 = 46;

// Reads the 3.1/3.3 character format record at the cursor and moves past it.
// Absent only when the record does not fit in the stream; once it fits, a
// body of length L holds floor(L / 46) entries. A format's position in the
// list is the index by which story runs name it.
std::optional<std::vector<CharFormat>> parse_char_formats_v3(Cur& cur);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_V3_CHAR_FORMATS_H_
