/*
 * Turns a 4.x file into a layout document: the page totals come from the header, the setup and
 * page records from the block chain, and the stories and pictures from the file itself. The setup
 * must be read first, because it leaves the cursor at the first page. The page walk is given an
 * object reader whose scrambling state carries over from page to page, and the story ids and pages
 * it returns drive the last two steps.
 */
#include "qxp/layout/v4/walk.h"

#include <string>
#include <vector>

#include "qxp/byte_order.h"
#include "qxp/chain.h"
#include "qxp/deob.h"
#include "qxp/layout/contents.h"
#include "qxp/layout/cursor.h"
#include "qxp/layout/record_walk.h"
#include "qxp/layout/v4/object_record.h"
#include "qxp/layout/v4/setup.h"

namespace tarnvale::qxp::layout {
namespace {

// Header fields of the page count.
constexpr std::size_t kPageWordOffset = 0x22;     // scrambled with the seed
constexpr std::size_t kMasterCountOffset = 0x4D;  // one byte

// The record stream starts at this block.
constexpr std::uint32_t kStreamBlock = 3;

// 4.x object records, read with the document's scrambling stream, which
// also scrambles each page's object count.
class ObjectReaderV4 : public ObjectReader {
 public:
  explicit ObjectReaderV4(deob::Deob4 d) : d_(d) {}

  std::uint32_t object_count(std::uint32_t word) override {
    const auto count = static_cast<std::uint16_t>((word & 0xFFFFu) ^ d_.value);
    // Adding the complement of the step equals subtracting step + 1 modulo 65536: value 0x1000
    // with step 0x0010 becomes 0x0FEF. `read_object` goes on from this same state, so a count must
    // be decoded exactly once.
    d_.value = static_cast<std::uint16_t>(d_.value + static_cast<std::uint16_t>(~d_.step));
    return count;
  }

  ObjectStep read_object(Cur& cur) override { return read_object_v4(cur, d_); }

 private:
  deob::Deob4 d_;
};

}  // namespace

Result<LayoutDocument, HeaderError> parse_layout_v4(std::span<const std::uint8_t> file,
                                                    const QxpHeader& header) {
  const auto scrambled_pages = read_u16(file, kPageWordOffset, header.big_endian);
  if (!scrambled_pages || file.size() <= kMasterCountOffset) {
    return HeaderError{HeaderError::kTooShort, 0};
  }
  // With seed 0x0050, a stored word of 0x0057 gives 0x0057 ^ 0x0050 ^ 3 = 4 pages before the
  // master count is added.
  const std::uint16_t page_word = static_cast<std::uint16_t>(*scrambled_pages ^ header.seed ^ 3u);
  const std::uint32_t master_count = file[kMasterCountOffset];
  const std::uint32_t page_count = page_word + master_count;
  if (page_count > kMaxPagesV4) return HeaderError{HeaderError::kNotQuarkXPress, 0};

  const std::vector<std::uint8_t> stream = chain::chain(file, kStreamBlock, header.big_endian);
  Cur cur(stream, header.big_endian);
  auto setup = read_setup_v4(cur);
  if (!setup) return setup_failure_document(header);

  LayoutDocument doc;
  doc.header = header;
  doc.fonts = std::move(setup->fonts);
  doc.colours = std::move(setup->colours);

  ObjectReaderV4 reader(deob::Deob4{header.seed, header.step});
  PageWalk walk = walk_pages(cur, {page_count, master_count, /*v3=*/false}, reader, doc.notes);
  doc.undecoded_notes = walk.stopped_undecoded ? 1 : 0;

  read_stories(file, header.big_endian, walk.story_ids,
               {setup->char_formats, setup->para_formats, false}, doc.stories, doc.notes);
  read_pictures(file, header.big_endian, walk.pages, doc.notes);
  doc.pages = std::move(walk.pages);
  return doc;
}

}  // namespace tarnvale::qxp::layout
