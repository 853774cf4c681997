#include "qxp/layout/record_walk.h"

#include <unordered_set>

#include "qxp/layout/colours.h"
#include "qxp/layout/page_boxes.h"
#include "qxp/layout/page_settings.h"

namespace tarnvale::qxp::layout {
namespace {

// No object record is shorter than this; it bounds how many a page can hold.
constexpr std::size_t kObjectRoomUnit = 40;

constexpr const char* kSetupNote =
    "The document's internal setup records are damaged; fonts, colours and formats could not "
    "all be decoded, and page geometry could not be located.";

std::string num(std::uint64_t v) { return std::to_string(v); }

std::string pages_ended_note(std::size_t stored, std::uint32_t count) {
  return "Page records ended early: " + num(stored) + " of " + num(count) +
         " page records, master pages included, were read.";
}

// How a record's notes name it: "Page 3", or "The spread of pages 4-5" and
// "this spread" for a record with more than one page box.
struct RecordName {
  std::string subject;
  const char* unit = "page";
};

// The record's pages as the report and the package number them: master
// pages by their place among the masters, body pages by the page boxes of
// the body records before them.
RecordName record_name(const PageGeom& page, std::uint32_t master_number,
                       std::size_t first_body_page) {
  if (page.is_master) return {"Master page " + num(master_number)};
  const std::size_t pages = page_count(page);
  if (pages == 1) return {"Page " + num(first_body_page)};
  return {"The spread of pages " + num(first_body_page) + "-" + num(first_body_page + pages - 1),
          "spread"};
}

std::string missing_count_note(const RecordName& record) {
  return record.subject + " is missing its object count; its objects were not decoded.";
}

std::string corrupt_count_note(const RecordName& record, std::uint32_t count, std::size_t room) {
  return record.subject + " claims " + num(count) + " objects but only space for " + num(room) +
         "; its objects were not decoded (corrupt count).";
}

std::string objects_ended_note(const RecordName& record, std::size_t stored, std::uint32_t count) {
  return record.subject + ": object records ended early; " + num(stored) + " of " + num(count) +
         " objects were recovered on this " + record.unit + ".";
}

std::string not_decoded_note(const RecordName& record, std::uint32_t object, std::uint32_t count,
                             const std::string& description) {
  return record.subject + ": object " + num(object) + " of " + num(count) + " uses " + description +
         ", which this build cannot decode yet. That object and the ones after it on this " +
         record.unit + " were catalogued rather than guessed.";
}

}  // namespace

PageWalk walk_pages(Cur& cur, const PageWalkParams& params, ObjectReader& reader,
                    std::vector<std::string>& notes) {
  PageWalk walk;
  std::unordered_set<std::uint32_t> seen_stories;
  std::size_t body_page = 1;  // the first page of the next body record
  for (std::uint32_t p = 1; p <= params.page_count; ++p) {
    auto boxes = parse_page_settings(cur, params.v3);
    if (!boxes) {
      notes.push_back(pages_ended_note(walk.pages.size(), params.page_count));
      return walk;
    }
    PageGeom page;
    page.page_boxes = std::move(*boxes);
    page.is_master = p - 1 < params.master_count;
    // Masters come first, so a master's record number is its place among them.
    const RecordName name = record_name(page, p, body_page);
    if (!page.is_master) body_page += page_count(page);

    const auto count_word = cur.u32();
    if (!count_word) {
      notes.push_back(missing_count_note(name));
      return walk;
    }
    const std::uint32_t count = reader.object_count(*count_word);
    const std::size_t room = cur.remaining() / kObjectRoomUnit + 1;
    if (count > room) {
      notes.push_back(corrupt_count_note(name, count, room));
      walk.pages.push_back(std::move(page));
      return walk;
    }
    page.objects.reserve(count);
    for (std::uint32_t j = 1; j <= count; ++j) {
      ObjectStep step = reader.read_object(cur);
      if (auto* o = std::get_if<ObjectGeom>(&step)) {
        if (o->story && o->text_offset == 0 && seen_stories.insert(*o->story).second) {
          walk.story_ids.push_back(*o->story);
        }
        page.objects.push_back(std::move(*o));
        continue;
      }
      if (const auto* nd = std::get_if<ObjectNotDecoded>(&step)) {
        notes.push_back(not_decoded_note(name, j, count, nd->description));
        walk.stopped_undecoded = true;
      } else {
        notes.push_back(objects_ended_note(name, page.objects.size(), count));
      }
      walk.pages.push_back(std::move(page));
      return walk;
    }
    walk.pages.push_back(std::move(page));
  }
  return walk;
}

bool skip_records(Cur& cur, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!cur.skip_record()) return false;
  }
  return true;
}

LayoutDocument setup_failure_document(const QxpHeader& header) {
  LayoutDocument doc;
  doc.header = header;
  doc.colours = default_swatches();
  doc.notes.emplace_back(kSetupNote);
  return doc;
}

}  // namespace tarnvale::qxp::layout
