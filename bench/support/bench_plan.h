#ifndef TARNVALE_BENCH_SUPPORT_BENCH_PLAN_H_
#define TARNVALE_BENCH_SUPPORT_BENCH_PLAN_H_

// The content of a benchmark document, independent of its version: pages
// with their items, threaded stories with their format runs, and picture
// sizes. The writers in bench_doc.h turn a plan into 4.x or 3.x bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tvbench {

using Rect4 = std::array<double, 4>;  // top, left, bottom, right

// Every page of a plan is US Letter.
inline constexpr Rect4 kPageBox = {0, 0, 792, 612};

enum class Item {
  kTextFrame,
  kPictureFrame,       // with a picture
  kEmptyPictureFrame,  // no content id
  kLine,
  kOrthogonalLine,
  kRectangle,
  kOval,
  kRoundedRectangle,
  kBezierBox,  // 4.x only; a rectangle in 3.x
};

struct PlanItem {
  Item kind = Item::kRectangle;
  Rect4 bbox{};
  double rotation = 0;
  std::uint16_t colour = 1;
  std::size_t story = 0;  // text frames
  std::uint32_t text_offset = 0;
  std::uint8_t columns = 1;
  std::size_t picture = 0;  // picture frames
};

struct PlanPage {
  bool master = false;
  std::vector<PlanItem> items;
};

struct PlanRun {
  std::uint32_t length = 0;
  std::uint32_t char_format = 0;  // index into the document's 4 character formats
  std::uint32_t para_format = 0;  // index into its 3 paragraph formats
};

struct PlanStory {
  std::string raw;  // in the document's code page
  std::vector<PlanRun> runs;
};

struct DocShape {
  bool mac = true;
  std::size_t body_pages = 500;
  std::size_t text_frames_per_page = 8;
  std::size_t pictures_per_page = 2;
  std::size_t other_items_per_page = 30;
  std::size_t frames_per_story = 40;  // each story threads through this many frames
  std::size_t text_bytes = std::size_t{5} << 20;
  std::size_t picture_bytes = std::size_t{80} << 20;
  std::size_t run_bytes = 200;  // average length of a character run
  std::uint32_t seed = 1;
};

struct DocPlan {
  bool mac = true;
  std::size_t master_pages = 0;
  std::vector<PlanPage> pages;  // master pages first
  std::vector<PlanStory> stories;
  std::vector<std::size_t> picture_lengths;  // bytes of each picture stream
  std::size_t object_count() const;
};

// 500 pages, 20,000 items, 5 MiB of text in 100 threaded stories and
// 80 MiB of pictures in 1,000 picture boxes: about 93 MB as a 4.x file.
DocShape large_shape();

// Document `index` of the folder of small documents: a few pages, a few
// pictures, some kilobytes of text; Mac and Windows alternate.
DocShape small_shape(std::size_t index);

// 100 pages, 4,000 items, 1 MiB of text, 8 MiB of pictures: as large as a
// 3.3 file written with single-block chains can be (content ids are 16-bit).
DocShape medium_v3_shape();

DocPlan plan_document(const DocShape& shape);

}  // namespace tvbench

#endif  // TARNVALE_BENCH_SUPPORT_BENCH_PLAN_H_
