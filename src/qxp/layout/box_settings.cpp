/*
 * Steps a cursor over the settings of text and picture boxes, keeping one value from each kind and
 * requiring the rest to be present so that the cursor ends exactly behind them.
 */
#include "qxp/layout/box_settings.h"

namespace tarnvale::qxp::layout {
namespace {

// Reads n u32 values that carry nothing we keep; each must be present.
bool skip_u32s(Cur& cur, int n) {
  for (int i = 0; i < n; ++i) {
    if (!cur.u32()) return false;
  }
  return true;
}

}  // namespace

std::optional<std::uint8_t> read_text_settings(Cur& cur) {
  if (!cur.skip(2) || !skip_u32s(cur, 7)) return std::nullopt;
  const auto columns = cur.u8();
  if (!columns) return std::nullopt;
  // The count sits at byte 30 of 42; it is returned only if the 11 bytes after it exist too.
  if (!cur.skip(1) || !cur.skip(10)) return std::nullopt;
  return columns;
}

bool skip_text_object_end(Cur& cur, std::uint32_t content_id, std::uint32_t text_offset) {
  // With both values nonzero nothing is consumed. Otherwise 12 bytes go, then a record if the
  // middle word is nonzero, then 16 more bytes if content_id is zero: 28 in all for a zero id
  // without a record.
  if (content_id != 0 && text_offset != 0) return true;
  if (!cur.skip(4)) return false;
  const auto extra = cur.u32();
  if (!extra || !cur.skip(4)) return false;
  if (*extra != 0 && !cur.skip_record()) return false;
  if (content_id == 0 && !cur.skip(16)) return false;
  return true;
}

std::optional<std::uint32_t> read_picture_settings(Cur& cur) {
  if (!cur.skip(4)) return std::nullopt;
  const auto data_word = cur.u32();
  if (!data_word) return std::nullopt;
  if (!cur.skip(16) || !skip_u32s(cur, 6)) return std::nullopt;
  return data_word;
}

}  // namespace tarnvale::qxp::layout
