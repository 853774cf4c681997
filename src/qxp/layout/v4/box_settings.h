#ifndef TARNVALE_QXP_LAYOUT_V4_BOX_SETTINGS_H_
#define TARNVALE_QXP_LAYOUT_V4_BOX_SETTINGS_H_

// Fixed-layout settings blocks of 4.x text and picture boxes. Each reads
// from the cursor and advances it; on failure the cursor stays where the
// failing read stopped, and the caller gives up on the object.

#include <cstdint>
#include <optional>

#include "qxp/layout/cursor.h"

namespace tarnvale::qxp::layout {

// The 42-byte text settings block of a text box; gives its column count.
std::optional<std::uint8_t> read_text_settings(Cur& cur);

// Skips the tail of a text object. A frame that continues a story (both
// `content_id` and `text_offset` non-zero) has none; only whether each is
// zero matters. False when the tail runs past the stream.
bool skip_text_object_end(Cur& cur, std::uint32_t content_id, std::uint32_t text_offset);

// The 48-byte picture settings block of a picture box; gives its
// picture-data word, which says whether one more record ends the box.
std::optional<std::uint32_t> read_picture_settings(Cur& cur);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_V4_BOX_SETTINGS_H_
