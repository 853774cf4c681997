/*
 * Turns a 4.x file into pages, objects, stories and pictures. The header gives the page total, the
 * setup records move the shared cursor to the first page, and the page walk then reads boxes, an
 * object count and that many objects for each page. Counts and objects draw on one scrambling
 * state, so they must be read strictly in stream order. The first damage ends the page walk with a
 * note, and the stories and pictures of what was recovered are still read.
 */
#include "qxp/layout/walk_v4.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "qxp/byte_order.h"
#include "qxp/chain.h"
#include "qxp/deob.h"
#include "qxp/layout/colours.h"
#include "qxp/layout/contents.h"
#include "qxp/layout/cursor.h"
#include "qxp/layout/object_record_v4.h"
#include "qxp/layout/page_settings.h"
#include "qxp/layout/setup_v4.h"

namespace tarnvale::qxp::layout {
namespace {

// Header fields of the page count.
constexpr std::size_t kPageWordOffset = 0x22;     // scrambled with the seed
constexpr std::size_t kMasterCountOffset = 0x4D;  // one byte

// The record stream starts at this block.
constexpr std::uint32_t kStreamBlock = 3;

// Each object record takes at least this many bytes; it bounds the object
// count a page can hold.
constexpr std::size_t kMinObjectBytes = 40;

constexpr const char* kSetupNote =
    "The document's internal setup records are damaged; fonts, colours and formats could not "
    "all be decoded, and page geometry could not be located.";

std::string n(std::size_t v) { return std::to_string(v); }

// `story_ids` keeps the order and `seen` answers the duplicate test without a search through it,
// so an id must enter both together.
struct PageWalk {
  std::vector<PageGeom> pages;
  std::vector<std::uint32_t> story_ids;    // distinct, in order of first sighting
  std::unordered_set<std::uint32_t> seen;  // the same ids, to test at once
};

void note_story(PageWalk& walk, const ObjectGeom& o) {
  // An object that shows its story from a later offset is passed over; the one at offset 0 brings
  // the id in.
  if (!o.story || o.text_offset != 0) return;
  if (walk.seen.insert(*o.story).second) walk.story_ids.push_back(*o.story);
}

// Walks the pages at the cursor; stops at the first damage with one note.
PageWalk walk_pages(Cur& cur, std::uint32_t page_count, std::uint32_t master_count, deob::Deob4 d,
                    std::vector<std::string>& notes) {
  PageWalk walk;
  for (std::uint32_t i = 0; i < page_count; ++i) {
    const std::uint32_t p = i + 1;
    auto boxes = parse_page_settings(cur, /*v3=*/false);
    if (!boxes) {
      notes.push_back("Page records ended early: " + n(walk.pages.size()) + " of " + n(page_count) +
                      " page(s) were recovered.");
      return walk;
    }
    const auto count_word = cur.u32();
    if (!count_word) {
      notes.push_back("Page " + n(p) +
                      " is missing its object count; its objects were not decoded.");
      return walk;
    }
    // Only the low 16 bits hold the count: the word 0x00001005 with value 0x1000 gives 5 objects.
    const std::uint16_t count = static_cast<std::uint16_t>((*count_word & 0xFFFFu) ^ d.value);
    // The state moves on before the objects are read: `value` drops by step + 1 modulo 65536, so
    // 0x1000 with step 0x000F becomes 0x0FF0.
    d.value = static_cast<std::uint16_t>(d.value + static_cast<std::uint16_t>(~d.step));

    PageGeom page;
    page.page_boxes = std::move(*boxes);
    // Masters come first in the stream: with a master count of 2, indexes 0 and 1 are masters.
    page.is_master = i < master_count;
    // The extra one leaves a last record that is cut short for the object reader to report: 100
    // bytes give 100 / 40 + 1 = 3, so a claim of 3 objects is tried and a claim of 4 is refused
    // before the loop.
    const std::size_t capacity = cur.remaining() / kMinObjectBytes + 1;
    if (capacity < count) {
      notes.push_back("Page " + n(p) + " claims " + n(count) + " objects but only space for " +
                      n(capacity) + "; its objects were not decoded (corrupt count).");
      walk.pages.push_back(std::move(page));
      return walk;
    }
    for (std::uint32_t j = 1; j <= count; ++j) {
      ObjectStepV4 step = read_object_v4(cur, d);
      if (auto* o = std::get_if<ObjectGeom>(&step)) {
        // The story is noted before the object is moved into the page, as the move may leave it
        // empty.
        note_story(walk, *o);
        page.objects.push_back(std::move(*o));
        continue;
      }
      if (const auto* nd = std::get_if<ObjectNotDecoded>(&step)) {
        notes.push_back("Page " + n(p) + ": object " + n(j) + " of " + n(count) + " uses " +
                        nd->description +
                        ", which this build cannot decode yet. That object and the ones after it "
                        "on this page were catalogued rather than guessed.");
      } else {
        notes.push_back("Page " + n(p) + ": object records ended early; " + n(page.objects.size()) +
                        " of " + n(count) + " objects were recovered on this page.");
      }
      // Objects read before the failure stay on the page, but later pages are given up: the cursor
      // is no longer at a known record start.
      walk.pages.push_back(std::move(page));
      return walk;
    }
    walk.pages.push_back(std::move(page));
  }
  return walk;
}

LayoutDocument setup_failure(const QxpHeader& header) {
  LayoutDocument doc;
  doc.header = header;
  doc.colours = default_swatches();
  doc.notes.push_back(kSetupNote);
  return doc;
}

}  // namespace

Result<LayoutDocument, HeaderError> parse_layout_v4(std::span<const std::uint8_t> file,
                                                    const QxpHeader& header) {
  const auto scrambled_pages = read_u16(file, kPageWordOffset, header.big_endian);
  if (!scrambled_pages || file.size() <= kMasterCountOffset) {
    return HeaderError{HeaderError::kTooShort, 0};
  }
  const std::uint16_t page_word = static_cast<std::uint16_t>(*scrambled_pages ^ header.seed ^ 3u);
  const std::uint32_t master_count = file[kMasterCountOffset];
  const std::uint32_t page_count = page_word + master_count;
  if (page_count > kMaxPagesV4) return HeaderError{HeaderError::kNotQuarkXPress, 0};

  const std::vector<std::uint8_t> stream = chain::chain(file, kStreamBlock, header.big_endian);
  Cur cur(stream, header.big_endian);
  auto setup = read_setup_v4(cur);
  if (!setup) return setup_failure(header);

  LayoutDocument doc;
  doc.header = header;
  doc.fonts = std::move(setup->fonts);
  doc.colours = std::move(setup->colours);

  PageWalk walk =
      walk_pages(cur, page_count, master_count, deob::Deob4{header.seed, header.step}, doc.notes);

  read_stories(file, header.big_endian, walk.story_ids,
               {setup->char_formats, setup->para_formats, false}, doc.stories, doc.notes);
  // Pictures are read against `walk.pages`, so the move into the document has to come last.
  read_pictures(file, header.big_endian, walk.pages, doc.notes);
  doc.pages = std::move(walk.pages);
  return doc;
}

}  // namespace tarnvale::qxp::layout
