#ifndef TARNVALE_QXP_LAYOUT_V4_FORMATS_H_
#define TARNVALE_QXP_LAYOUT_V4_FORMATS_H_

// The 4.x character and paragraph format tables. A format's position in its
// list is the index by which a story's run tables name it.

#include <cstddef>
#include <optional>
#include <vector>

#include "qxp/layout/cursor.h"
#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

constexpr std::size_t kCharFormatEntrySize = 64;
constexpr std::size_t kParaFormatEntrySize = 256;

// Reads the character format record at the cursor and moves past it. Absent
// only when the record does not fit in the stream; once it fits every whole
// 64-byte entry decodes, and bytes after the last whole entry are ignored.
std::optional<std::vector<CharFormat>> parse_char_formats(Cur& cur);

// Reads the paragraph format record (256-byte entries) like
// parse_char_formats. Out-of-range stored values become 0 or absent rather
// than numbers no layout could use.
std::optional<std::vector<ParaFormat>> parse_para_formats(Cur& cur);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_V4_FORMATS_H_
