/*
 * Builds a LayoutDocument from the file bytes in one forward pass. Page counts come from fixed
 * offsets in the raw bytes; the setup records and then the pages come from a chained record
 * stream, through one shared cursor. Each step starts where the previous one left that cursor, so
 * their order is fixed. Stories and pictures come last and go back to the raw bytes, using the
 * story ids and pages the walk gathered.
 */
#include "qxp/layout/v3/walk.h"

#include <optional>
#include <string>
#include <vector>

#include "qxp/byte_order.h"
#include "qxp/chain.h"
#include "qxp/layout/colours.h"
#include "qxp/layout/contents.h"
#include "qxp/layout/cursor.h"
#include "qxp/layout/fonts.h"
#include "qxp/layout/record_walk.h"
#include "qxp/layout/v3/char_formats.h"
#include "qxp/layout/v3/object_record.h"

namespace tarnvale::qxp::layout {
namespace {

constexpr std::size_t kBodyPagesOffset = 0x40;
constexpr std::size_t kMasterPagesOffset = 0x75;
constexpr std::uint32_t kRecordStreamBlock = 3;

struct SetupV3 {
  std::vector<FontEntry> fonts;
  std::vector<SwatchColour> colours;
  std::vector<CharFormat> char_formats;
};

// The setup records in front of the first page record; absent when any of
// them is damaged.
std::optional<SetupV3> read_setup(Cur& cur, bool v33) {
  SetupV3 setup;
  // Records are told apart here by position alone, so a wrong skip count would hand the next
  // parser the wrong record.
  if (!skip_records(cur, 4)) return std::nullopt;
  auto fonts = parse_fonts(cur, true);
  if (!fonts) return std::nullopt;
  setup.fonts = std::move(*fonts);
  // 3.3 has one record more than 3.1 here.
  if (v33 && !cur.skip_record()) return std::nullopt;
  // The defaults go in first because the colour record is read into this same list.
  setup.colours = default_swatches();
  if (!read_colour_record(cur, ColourLayout::V3, setup.colours)) return std::nullopt;
  if (!skip_records(cur, 4)) return std::nullopt;
  auto formats = parse_char_formats_v3(cur);
  if (!formats) return std::nullopt;
  setup.char_formats = std::move(*formats);
  if (!skip_records(cur, 2)) return std::nullopt;
  return setup;
}

// 3.1/3.3 object records, read with the document key, which steps on after
// every object read whole.
class ObjectReaderV3 : public ObjectReader {
 public:
  ObjectReaderV3(std::uint16_t seed, std::uint16_t step, bool v33)
      : key_(seed), step_(step), v33_(v33) {}

  std::uint32_t object_count(std::uint32_t word) override { return word; }

  ObjectStep read_object(Cur& cur) override {
    ObjectRecordV3 r = read_object_v3(cur, key_, v33_);
    switch (r.status) {
      case ObjectRecordV3::Status::kObject:
        // The sum is computed as int, and the cast wraps it to 16 bits: 0xFFF0 + 0x0020 gives
        // 0x0010.
        key_ = static_cast<std::uint16_t>(key_ + step_);
        return std::move(r.object);
      case ObjectRecordV3::Status::kUnsupported:
        return ObjectNotDecoded{std::move(r.description)};
      case ObjectRecordV3::Status::kFailed:
        break;
    }
    return ObjectDamaged{};
  }

 private:
  std::uint16_t key_;
  std::uint16_t step_;
  bool v33_;
};

}  // namespace

Result<LayoutDocument, HeaderError> parse_layout_v3(std::span<const std::uint8_t> bytes,
                                                    const QxpHeader& header) {
  const auto body_pages = read_u16(bytes, kBodyPagesOffset, header.big_endian);
  // The master count is the single byte at 0x75, so 117 bytes are too few and 118 are enough.
  if (!body_pages || bytes.size() <= kMasterPagesOffset) {
    return HeaderError{HeaderError::kTooShort, 0};
  }
  const std::uint32_t master_count = bytes[kMasterPagesOffset];
  // The 32-bit sum cannot wrap: at most 65535 + 255 = 65790.
  const std::uint32_t page_count = *body_pages + master_count;
  if (page_count > kMaxPagesV3) return HeaderError{HeaderError::kNotQuarkXPress, 0};

  LayoutDocument doc;
  doc.header = header;
  const bool v33 = header.version.code == QxpVersion::kV33;

  const std::vector<std::uint8_t> stream =
      chain::chain(bytes, kRecordStreamBlock, header.big_endian);
  Cur cur(stream, header.big_endian);
  auto setup = read_setup(cur, v33);
  if (!setup) return setup_failure_document(header);
  doc.fonts = std::move(setup->fonts);
  doc.colours = std::move(setup->colours);

  // One reader serves the whole walk, so the key runs on from page to page instead of restarting
  // at the seed.
  ObjectReaderV3 reader(header.seed, header.step, v33);
  PageWalk walk = walk_pages(cur, {page_count, master_count, /*v3=*/true}, reader, doc.notes);
  doc.pages = std::move(walk.pages);
  // A flag rather than a tally: 1 if the walk stopped at an undecoded object, otherwise 0.
  doc.undecoded_notes = walk.stopped_undecoded ? 1 : 0;

  read_stories(bytes, header.big_endian, walk.story_ids, {setup->char_formats, {}, true},
               doc.stories, doc.notes);
  read_pictures(bytes, header.big_endian, doc.pages, doc.notes);
  return doc;
}

}  // namespace tarnvale::qxp::layout
