#include "qxp/layout/fonts.h"

#include "qxp/text.h"

namespace tarnvale::qxp::layout {
namespace {

// An entry holds at least the font id and two one-byte strings.
constexpr std::size_t kMinEntrySize = 4;
// A 4.x entry has an unread span after the font id.
constexpr std::size_t kUnreadAfterFontIdV4 = 2;

}  // namespace

std::optional<std::vector<FontEntry>> parse_fonts(Cur& cur, bool v3) {
  auto body = cur.record();
  if (!body) return std::nullopt;
  if (body->len() <= 1) return std::nullopt;

  const auto count = body->u16();
  if (!count) return std::nullopt;
  if (*count > body->len() / kMinEntrySize) return std::nullopt;

  std::vector<FontEntry> fonts;
  fonts.reserve(*count);
  for (unsigned i = 0; i < *count; ++i) {
    const auto id = body->i16();
    if (!id) return std::nullopt;
    if (!v3 && !body->skip(kUnreadAfterFontIdV4)) return std::nullopt;
    const auto name = body->platform_str();
    if (!name) return std::nullopt;
    if (!body->platform_str()) return std::nullopt;
    fonts.push_back({*id, decode_text(*name, cur.big_endian())});
  }
  return fonts;
}

}  // namespace tarnvale::qxp::layout
