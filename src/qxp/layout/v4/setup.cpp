/*
 * Reads the setup records in front of the pages in one fixed order through a single shared cursor,
 * so a step that consumed one record too few or too many would shift all later ones. Fonts,
 * colours and the text formats are kept, the other records only move the cursor, and a failure at
 * any step drops the whole result.
 */
#include "qxp/layout/v4/setup.h"

#include "qxp/layout/colours.h"
#include "qxp/layout/fonts.h"
#include "qxp/layout/record_walk.h"
#include "qxp/layout/tab_stops.h"
#include "qxp/layout/v4/formats.h"

namespace tarnvale::qxp::layout {
namespace {

// Offset, inside an owner entry, of the word that says whether a record
// belongs to the entry.
constexpr std::size_t kOwnerWordOffset = 90;

}  // namespace

bool skip_owner_entries(Cur& cur) {
  auto body = cur.record();
  if (!body) return false;
  std::uint32_t owners = 0;
  // A tail shorter than one entry is ignored: a body of 500 bytes gives two entries and leaves 12
  // bytes unread.
  while (body->remaining() >= kOwnerEntrySizeV4) {
    Cur entry = *body->sub(kOwnerEntrySizeV4);
    entry.seek(kOwnerWordOffset);
    // Only zero or not matters, so the byte order does not.
    if (*entry.u16() != 0) ++owners;
  }
  if (owners > kMaxTrailingRecordsV4) return false;
  return skip_records(cur, owners);
}

bool skip_templates(Cur& cur) {
  auto body = cur.record();
  if (!body) return false;
  const auto count = body->u32();
  if (!count || *count > kMaxTrailingRecordsV4) return false;
  return skip_records(cur, *count);
}

std::optional<SetupV4> read_setup_v4(Cur& cur) {
  SetupV4 setup;
  if (!skip_records(cur, 5)) return std::nullopt;
  auto fonts = parse_fonts(cur, /*v3=*/false);
  if (!fonts) return std::nullopt;
  setup.fonts = std::move(*fonts);
  if (!skip_records(cur, 1)) return std::nullopt;
  setup.colours = default_swatches();
  if (!read_colour_record(cur, ColourLayout::V4, setup.colours)) return std::nullopt;
  if (!skip_owner_entries(cur)) return std::nullopt;
  if (!skip_records(cur, 4)) return std::nullopt;
  if (!skip_templates(cur)) return std::nullopt;
  auto chars = parse_char_formats(cur);
  if (!chars) return std::nullopt;
  setup.char_formats = std::move(*chars);
  // The tab stops are not kept, but they must be parsed for the cursor to reach the paragraph
  // formats.
  if (!parse_tab_stops(cur)) return std::nullopt;
  auto paras = parse_para_formats(cur);
  if (!paras) return std::nullopt;
  setup.para_formats = std::move(*paras);
  if (!skip_records(cur, 1)) return std::nullopt;
  return setup;
}

}  // namespace tarnvale::qxp::layout
