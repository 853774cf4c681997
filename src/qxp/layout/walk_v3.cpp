/*
 * Builds the layout of a 3.x document: page totals from the header, then setup records and pages
 * through one cursor over the record stream, then stories and pictures from the file bytes. The
 * setup must parse completely before the pages are tried, since its last skip is what puts the
 * cursor on the first page record. A bad header returns an error, while damaged setup still
 * returns a document with the header, the default swatches and a note.
 */
#include "qxp/layout/walk_v3.h"

#include <optional>
#include <string>
#include <vector>

#include "qxp/byte_order.h"
#include "qxp/chain.h"
#include "qxp/layout/char_formats_v3.h"
#include "qxp/layout/colours.h"
#include "qxp/layout/contents.h"
#include "qxp/layout/cursor.h"
#include "qxp/layout/fonts.h"
#include "qxp/layout/pages_v3.h"

namespace tarnvale::qxp::layout {
namespace {

constexpr std::size_t kBodyPagesOffset = 0x40;
constexpr std::size_t kMasterPagesOffset = 0x75;
constexpr std::uint32_t kRecordStreamBlock = 3;

constexpr const char* kSetupNote =
    "The document's internal setup records are damaged; fonts, colours and formats could not "
    "all be decoded, and page geometry could not be located.";

struct SetupV3 {
  std::vector<FontEntry> fonts;
  std::vector<SwatchColour> colours;
  std::vector<CharFormat> char_formats;
};

// Stops at the first failed skip, so on false the cursor may already be past some of the records.
bool skip_records(Cur& cur, int n) {
  for (int i = 0; i < n; ++i) {
    if (!cur.skip_record()) return false;
  }
  return true;
}

// The setup records in front of the first page record; absent when any of
// them is damaged.
std::optional<SetupV3> read_setup(Cur& cur, bool v33) {
  SetupV3 setup;
  if (!skip_records(cur, 4)) return std::nullopt;
  auto fonts = parse_fonts(cur, true);
  if (!fonts) return std::nullopt;
  setup.fonts = std::move(*fonts);
  // 3.3 has one record more than 3.1 here.
  if (v33 && !cur.skip_record()) return std::nullopt;
  // The default swatches go in first because the colour record is read into this list rather than
  // returned as a new one.
  setup.colours = default_swatches();
  if (!read_colour_record(cur, ColourLayout::V3, setup.colours)) return std::nullopt;
  if (!skip_records(cur, 4)) return std::nullopt;
  auto formats = parse_char_formats_v3(cur);
  if (!formats) return std::nullopt;
  setup.char_formats = std::move(*formats);
  if (!skip_records(cur, 2)) return std::nullopt;
  return setup;
}

}  // namespace

Result<LayoutDocument, HeaderError> parse_layout_v3(std::span<const std::uint8_t> bytes,
                                                    const QxpHeader& header) {
  const auto body_pages = read_u16(bytes, kBodyPagesOffset, header.big_endian);
  if (!body_pages || bytes.size() <= kMasterPagesOffset) {
    return HeaderError{HeaderError::kTooShort, 0};
  }
  const std::uint32_t master_count = bytes[kMasterPagesOffset];
  // Masters count towards the total: a word of 10 and a master byte of 2 give 12 pages to walk.
  const std::uint32_t page_count = *body_pages + master_count;
  if (page_count > kMaxPagesV3) return HeaderError{HeaderError::kNotQuarkXPress, 0};

  LayoutDocument doc;
  doc.header = header;
  const bool v33 = header.version.code == QxpVersion::kV33;

  const std::vector<std::uint8_t> stream =
      chain::chain(bytes, kRecordStreamBlock, header.big_endian);
  Cur cur(stream, header.big_endian);
  auto setup = read_setup(cur, v33);
  if (!setup) {
    doc.colours = default_swatches();
    doc.notes.emplace_back(kSetupNote);
    return doc;
  }
  doc.fonts = std::move(setup->fonts);
  doc.colours = std::move(setup->colours);

  PageWalkV3Params params;
  params.page_count = page_count;
  params.master_count = master_count;
  params.seed = header.seed;
  params.step = header.step;
  params.v33 = v33;
  PageWalkV3 walk = walk_pages_v3(cur, params, doc.notes);
  doc.pages = std::move(walk.pages);

  // Only fonts and colours were moved out of the setup above, so its character formats are still
  // valid here. The 3.x setup collects no paragraph formats, hence the empty list.
  read_stories(bytes, header.big_endian, walk.story_ids, {setup->char_formats, {}, true},
               doc.stories, doc.notes);
  read_pictures(bytes, header.big_endian, doc.pages, doc.notes);
  return doc;
}

}  // namespace tarnvale::qxp::layout
