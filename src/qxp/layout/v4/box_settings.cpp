#include "qxp/layout/v4/box_settings.h"

namespace tarnvale::qxp::layout {
namespace {

// The text settings block: seven u32 values that carry nothing we keep, from
// byte 2, then the column count.
constexpr std::size_t kTextSettingsSize = 42;
constexpr std::size_t kColumnsOffset = 30;

// The text object tail: 4 bytes, a word that announces a record, 4 bytes.
constexpr std::size_t kRecordWordOffset = 4;
constexpr std::size_t kTailHeadSize = 12;
constexpr std::size_t kStorylessTailSize = 16;  // only a text object without a story

// The picture settings block: the picture-data word, then 40 bytes that
// carry nothing we keep.
constexpr std::size_t kPictureSettingsSize = 48;
constexpr std::size_t kDataWordOffset = 4;

}  // namespace

std::optional<std::uint8_t> read_text_settings(Cur& cur) {
  auto block = cur.sub(kTextSettingsSize);
  if (!block) return std::nullopt;
  block->seek(kColumnsOffset);
  return block->u8();
}

bool skip_text_object_end(Cur& cur, std::uint32_t content_id, std::uint32_t text_offset) {
  if (content_id != 0 && text_offset != 0) return true;
  auto head = cur.sub(kTailHeadSize);
  if (!head) return false;
  head->seek(kRecordWordOffset);
  if (*head->u32() != 0) cur.skip_record();
  if (content_id == 0) cur.skip(kStorylessTailSize);
  return !cur.failed();
}

std::optional<std::uint32_t> read_picture_settings(Cur& cur) {
  auto block = cur.sub(kPictureSettingsSize);
  if (!block) return std::nullopt;
  block->seek(kDataWordOffset);
  return block->u32();
}

}  // namespace tarnvale::qxp::layout
