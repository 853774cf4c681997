#ifndef TARNVALE_QXP_LAYOUT_RECORD_WALK_H_
#define TARNVALE_QXP_LAYOUT_RECORD_WALK_H_

// The steps the 3.1/3.3 and 4.x walks of the record stream share: the pages
// with their object records, and what a damaged setup sequence gives.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "qxp/header.h"
#include "qxp/layout/cursor.h"
#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

// A record whose content type or shape we cannot lay out; the description
// says which, for the page walk's note.
struct ObjectNotDecoded {
  std::string description;
  friend bool operator==(const ObjectNotDecoded&, const ObjectNotDecoded&) = default;
};

// A record cut off by the end of the stream or breaking a limit.
struct ObjectDamaged {
  friend bool operator==(const ObjectDamaged&, const ObjectDamaged&) = default;
};

using ObjectStep = std::variant<ObjectGeom, ObjectNotDecoded, ObjectDamaged>;

// The version's part of the page walk: how the object count is stored and
// how an object record reads. Object records carry no length word, so the
// walk stops at the first record that is not an object.
class ObjectReader {
 public:
  virtual ~ObjectReader() = default;
  // The object count from the word that follows a page head.
  virtual std::uint32_t object_count(std::uint32_t word) = 0;
  virtual ObjectStep read_object(Cur& cur) = 0;
};

struct PageWalkParams {
  std::uint32_t page_count = 0;    // master pages included
  std::uint32_t master_count = 0;  // the first pages of the walk
  bool v3 = false;                 // 3.1/3.3 page heads
};

struct PageWalk {
  std::vector<PageGeom> pages;
  // Stories whose first frame (text offset 0) was met, in order of sighting.
  std::vector<std::uint32_t> story_ids;
  // The walk stopped at an object of a kind not decoded, not at damage.
  bool stopped_undecoded = false;
};

// Reads the page records at the cursor, each with its object records. The
// first damage, or the first object not decoded, adds one note to `notes` and ends the walk: what
// was read before it is kept, nothing after it is guessed. A note on one record begins with its
// name as the report shows it: "Master page 2", "Page 3", or "The spread of pages 4-5" for a body
// record of more than one page box, whose notes then say "on this spread" where the others say "on
// this page".
PageWalk walk_pages(Cur& cur, const PageWalkParams& params, ObjectReader& reader,
                    std::vector<std::string>& notes);

// Skips `n` length-prefixed records; false when one of them does not fit.
bool skip_records(Cur& cur, std::uint32_t n);

// What a document whose setup records are damaged gives: the header, the
// nine default swatches and one note, nothing else.
LayoutDocument setup_failure_document(const QxpHeader& header);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_RECORD_WALK_H_
