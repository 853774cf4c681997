/*
 * Builds the content of a benchmark document from a DocShape by arithmetic and seeded text, so the
 * same shape gives the same plan each time. plan_document() puts the master page first, then makes
 * the stories and picture lengths, then deals frames and pictures out over the body pages. Two
 * counters that run through the whole document tie each frame to its story and each picture box to
 * its picture, so they must stay in step with the counts worked out before.
 */
#include "support/bench_plan.h"

#include <algorithm>

#include "support/bench_text.h"

namespace tvbench {
namespace {

// Text frames in two columns of up to four rows.
Rect4 frame_box(std::size_t slot) {
  // Slot 5 is row 2, column 1 and gets {276, 312, 386, 576}. Slot 8 falls on slot 0 again.
  const double top = 36 + static_cast<double>(slot / 2 % 4) * 120;
  const double left = 36 + static_cast<double>(slot % 2) * 276;
  return {top, left, top + 110, left + 264};
}

Rect4 picture_box(std::size_t slot) {
  const double top = 520 + static_cast<double>(slot / 2 % 2) * 120;
  const double left = 36 + static_cast<double>(slot % 2) * 276;
  return {top, left, top + 110, left + 264};
}

Rect4 small_box(std::size_t j) {
  const double top = 36 + static_cast<double>(j % 10) * 72;
  const double left = 20 + static_cast<double>(j / 10 % 6) * 96;
  return {top, left, top + 40, left + 80};
}

// The kind repeats every 7 items, the colour every 9 and the place every 60, so neighbours differ
// in all three.
PlanItem other_item(std::size_t j) {
  PlanItem item;
  item.bbox = small_box(j);
  item.colour = static_cast<std::uint16_t>(j % 9);
  switch (j % 7) {
    case 0:
      item.kind = Item::kLine;
      item.bbox[2] = item.bbox[0] + 1;
      break;
    case 1:
      item.kind = Item::kOrthogonalLine;
      item.bbox[3] = item.bbox[1] + 1;
      break;
    case 2:
      item.kind = Item::kRectangle;
      break;
    case 3:
      item.kind = Item::kOval;
      break;
    case 4:
      item.kind = Item::kRoundedRectangle;
      item.rotation = 15;
      break;
    case 5:
      item.kind = Item::kBezierBox;
      break;
    default:
      item.kind = Item::kEmptyPictureFrame;
      break;
  }
  return item;
}

// Runs of about `run_bytes`, cycling through the formats.
std::vector<PlanRun> runs_for(std::size_t length, std::size_t run_bytes, std::uint32_t seed) {
  std::vector<PlanRun> runs;
  std::uint32_t k = seed;
  for (std::size_t at = 0; at < length;) {
    // For run_bytes 200 the lengths lie between 100 and 300: k = 5 gives 100 + 185 % 201 = 285.
    // The next line raises 0 to 1, without which the loop would not advance, and clips the last
    // run so that the lengths add up to the text exactly.
    const std::size_t want = run_bytes / 2 + (k * 37u) % (run_bytes + 1);
    const std::size_t len = std::min(std::max<std::size_t>(want, 1), length - at);
    runs.push_back({static_cast<std::uint32_t>(len), k % 4, (k / 3) % 3});
    at += len;
    ++k;
  }
  return runs;
}

}  // namespace

std::size_t DocPlan::object_count() const {
  std::size_t n = 0;
  for (const PlanPage& p : pages) n += p.items.size();
  return n;
}

DocShape large_shape() { return DocShape{}; }

DocShape medium_v3_shape() {
  DocShape s;
  s.body_pages = 100;
  s.text_bytes = 1 << 20;
  s.picture_bytes = 8 << 20;
  return s;
}

DocShape small_shape(std::size_t index) {
  DocShape s;
  s.mac = index % 2 == 0;
  s.body_pages = 2 + index % 5;
  s.text_frames_per_page = 4;
  s.pictures_per_page = 1;
  s.other_items_per_page = 6;
  s.frames_per_story = 4;
  s.text_bytes = (8 + index % 9) << 10;
  // With one picture per page, this comes to 12288 bytes for each.
  s.picture_bytes = s.body_pages * (12 << 10);
  s.seed = static_cast<std::uint32_t>(index + 7);
  return s;
}

DocPlan plan_document(const DocShape& shape) {
  DocPlan plan;
  plan.mac = shape.mac;

  // One master page with a rule and an unlinked folio frame.
  plan.master_pages = 1;
  PlanPage master;
  master.master = true;
  PlanItem rule;
  rule.kind = Item::kLine;
  rule.bbox = {760, 36, 761, 576};
  master.items.push_back(rule);
  master.items.push_back(other_item(2));
  plan.pages.push_back(master);

  const std::size_t frames = shape.body_pages * shape.text_frames_per_page;
  const std::size_t per_story = std::max<std::size_t>(shape.frames_per_story, 1);
  const std::size_t story_count = (frames + per_story - 1) / per_story;
  // Rounds down and drops the remainder: large_shape() has 4000 frames in 100 stories of 52428
  // bytes.
  const std::size_t story_bytes = story_count == 0 ? 0 : shape.text_bytes / story_count;
  for (std::size_t s = 0; s < story_count; ++s) {
    PlanStory story;
    story.raw =
        raw_story_text(story_bytes, shape.mac, shape.seed * 1000 + static_cast<std::uint32_t>(s));
    story.runs = runs_for(story.raw.size(), shape.run_bytes, static_cast<std::uint32_t>(s));
    plan.stories.push_back(std::move(story));
  }

  const std::size_t picture_count = shape.body_pages * shape.pictures_per_page;
  const std::size_t picture_bytes = picture_count == 0 ? 0 : shape.picture_bytes / picture_count;
  plan.picture_lengths.assign(picture_count, picture_bytes);

  std::size_t frame = 0;
  std::size_t picture = 0;
  for (std::size_t p = 0; p < shape.body_pages; ++p) {
    PlanPage page;
    for (std::size_t slot = 0; slot < shape.text_frames_per_page; ++slot, ++frame) {
      PlanItem item;
      item.kind = Item::kTextFrame;
      item.bbox = frame_box(slot);
      item.story = frame / per_story;
      const std::size_t k = frame % per_story;
      // Spaces the frames evenly over the story: with 40 frames and 52428 bytes the step is 1310,
      // so frame 43 is k = 3 of story 1 and starts at 3930.
      item.text_offset = static_cast<std::uint32_t>(k * (story_bytes / per_story));
      // A story with fewer bytes than frames has a step of 0; k then stands in, so that only its
      // first frame has offset 0.
      if (k != 0 && item.text_offset == 0) item.text_offset = static_cast<std::uint32_t>(k);
      item.columns = static_cast<std::uint8_t>(1 + slot % 2);
      page.items.push_back(item);
    }
    for (std::size_t slot = 0; slot < shape.pictures_per_page; ++slot, ++picture) {
      PlanItem item;
      item.kind = Item::kPictureFrame;
      item.bbox = picture_box(slot);
      item.picture = picture;
      page.items.push_back(item);
    }
    for (std::size_t j = 0; j < shape.other_items_per_page; ++j) {
      // Adding p shifts kind, colour and place by one from page to page.
      page.items.push_back(other_item(j + p));
    }
    plan.pages.push_back(std::move(page));
  }
  return plan;
}

}  // namespace tvbench
