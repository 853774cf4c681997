/*
 * Walks the pages of a 3.1/3.3 stream in order: for each page its settings, an object count, then
 * that many object records. One cursor and one running key pass through the whole walk, so a page
 * can be read only after every object before it was read whole. That is why a failed or
 * unsupported object ends the walk instead of being skipped; the page keeps the objects already
 * stored, and one note says why.
 */
#include "qxp/layout/pages_v3.h"

#include <unordered_set>

#include "qxp/layout/object_record_v3.h"
#include "qxp/layout/page_settings.h"

namespace tarnvale::qxp::layout {
namespace {

// No object record is shorter than this; it bounds how many a page can hold.
constexpr std::size_t kObjectRoomUnit = 40;

std::string num(std::uint64_t v) { return std::to_string(v); }

std::string pages_ended_note(std::size_t stored, std::uint32_t count) {
  return "Page records ended early: " + num(stored) + " of " + num(count) +
         " page(s) were recovered.";
}

std::string missing_count_note(std::uint32_t page) {
  return "Page " + num(page) + " is missing its object count; its objects were not decoded.";
}

std::string corrupt_count_note(std::uint32_t page, std::uint32_t count, std::size_t room) {
  return "Page " + num(page) + " claims " + num(count) + " objects but only space for " +
         num(room) + "; its objects were not decoded (corrupt count).";
}

std::string objects_ended_note(std::uint32_t page, std::size_t stored, std::uint32_t count) {
  return "Page " + num(page) + ": object records ended early; " + num(stored) + " of " +
         num(count) + " objects were recovered on this page.";
}

std::string unsupported_note(std::uint32_t page, std::uint32_t object, std::uint32_t count,
                             const std::string& description) {
  return "Page " + num(page) + ": object " + num(object) + " of " + num(count) + " uses " +
         description +
         ", which this build cannot decode yet. That object and the ones after it on this page "
         "were catalogued rather than guessed.";
}

}  // namespace

PageWalkV3 walk_pages_v3(Cur& cur, const PageWalkV3Params& params,
                         std::vector<std::string>& notes) {
  PageWalkV3 walk;
  std::uint16_t key = params.seed;
  std::unordered_set<std::uint32_t> seen_stories;
  for (std::uint32_t p = 1; p <= params.page_count; ++p) {
    auto boxes = parse_page_settings(cur, true);
    if (!boxes) {
      notes.push_back(pages_ended_note(walk.pages.size(), params.page_count));
      return walk;
    }
    const auto count = cur.u32();
    if (!count) {
      notes.push_back(missing_count_note(p));
      return walk;
    }
    PageGeom page;
    page.page_boxes = std::move(*boxes);
    // Pages count from 1 here: with master_count 2, pages 1 and 2 are masters.
    page.is_master = p - 1 < params.master_count;

    // An upper estimate, tested before reserve so that a damaged count cannot demand a huge
    // allocation. With 100 bytes left, room is 100 / 40 + 1 = 3, and a count of 4 is refused.
    const std::size_t room = cur.remaining() / kObjectRoomUnit + 1;
    if (*count > room) {
      notes.push_back(corrupt_count_note(p, *count, room));
      walk.pages.push_back(std::move(page));
      return walk;
    }
    page.objects.reserve(*count);
    for (std::uint32_t j = 1; j <= *count; ++j) {
      ObjectRecordV3 r = read_object_v3(cur, key, params.v33);
      if (r.status == ObjectRecordV3::Status::kFailed) {
        notes.push_back(objects_ended_note(p, page.objects.size(), *count));
        walk.pages.push_back(std::move(page));
        return walk;
      }
      if (r.status == ObjectRecordV3::Status::kUnsupported) {
        notes.push_back(unsupported_note(p, j, *count, r.description));
        walk.pages.push_back(std::move(page));
        return walk;
      }
      const ObjectGeom& o = r.object;
      // The insert comes last, so a frame that continues a story does not mark it as seen. This
      // must run before the move below, because o refers into r.
      if (o.story && o.text_offset == 0 && seen_stories.insert(*o.story).second) {
        walk.story_ids.push_back(*o.story);
      }
      page.objects.push_back(std::move(r.object));
      // The key runs on across pages and wraps at 16 bits: 0xFFFF with step 2 becomes 1.
      key = static_cast<std::uint16_t>(key + params.step);
    }
    walk.pages.push_back(std::move(page));
  }
  return walk;
}

}  // namespace tarnvale::qxp::layout
