/*
 * Turns a DocPlan into document bytes in either of two layouts. write_plan_v4() places the blocks
 * itself: it sets aside the first block of every chain, writes text blocks and the rest of the
 * chains behind them, and writes the record stream last, when the block numbers that page objects
 * carry are known. write_plan_v3() fills one DocModelV3 instead, leaves placement to
 * write_doc_v3() and checks the block numbers afterwards. Both return an empty result when the
 * block numbers reach kLargestRun.
 */
#include "support/bench_doc.h"

#include <algorithm>
#include <limits>

#include "support/doc_v3.h"
#include "support/doc_v4.h"
#include "support/object_records_v4.h"
#include "support/picture_chain.h"
#include "support/qxp_file.h"
#include "support/scramble_v4.h"
#include "support/story_chain.h"

namespace tvbench {
namespace {

using tvtest::ByteVec;
using tvtest::kBlockSize;

constexpr std::uint32_t kStreamBlock = 3;
// Serves as two limits: the most blocks one run may count, as the count is cast to 16 bits, and
// the value that the first block of a story or picture must stay below.
constexpr std::uint32_t kLargestRun = std::numeric_limits<std::uint16_t>::max();

std::vector<tvtest::CharFormatModel> char_formats() {
  return {{3, 0x0000, 10, 1}, {5, 0x0001, 12, 1}, {3, 0x0002, 9.5, 2}, {5, 0x0003, 14, 4}};
}

std::vector<tvtest::FontModel> fonts() {
  return {{3, "Helvetica", "Helvetica"}, {5, "Times", "Times-Roman"}};
}

tvtest::SetupModelV4 setup_v4() {
  tvtest::SetupModelV4 s;
  s.fonts = fonts();
  s.colours = {{2, 4, 9, 0, 0x0000, 0x8000, 0xFFFF}, {2, 4, 10, 0, 0xC000, 0x4000, 0x0000}};
  s.char_formats = char_formats();
  s.para_formats = {{0, 0, 0, 14, 0, 0, 0}, {18, -9, 0, 0, 6, 3, 3}, {0, 12, 0, 12.5, 0, 2, 1}};
  s.tab_stops.stop_counts = {2, 0, 1};
  s.owner_entries = {true, false};
  s.templates = 1;
  return s;
}

// Rect4 is ordered top, left, bottom, right, but a point takes x first, so the indices swap: {36,
// 20, 76, 100} starts at x 20, y 36 and goes on to the top right, bottom right and bottom left.
tvtest::BezierModel outline(const Rect4& b) {
  auto point = [](double x, double y) {
    return tvtest::PointModel{x, y, x - 4, y - 2, x + 4, y + 2};
  };
  tvtest::BezierModel m;
  m.bbox = {b[0], b[1], b[2], b[3]};
  m.paths = {{point(b[1], b[0]), point(b[3], b[0]), point(b[3], b[2]), point(b[1], b[2])}};
  return m;
}

// Leaves content_id alone, since the number of a chain's first block is known only to
// write_plan_v4(), which sets it afterwards.
tvtest::ObjectModelV4 object_v4(const PlanItem& item) {
  tvtest::ObjectModelV4 o;
  o.bbox = {item.bbox[0], item.bbox[1], item.bbox[2], item.bbox[3]};
  o.rotation = item.rotation;
  o.colour = item.colour;
  switch (item.kind) {
    case Item::kTextFrame:
      o.content_type = tvtest::kText;
      o.shape = tvtest::kRectangle;
      o.text_offset = item.text_offset;
      o.columns = item.columns;
      break;
    case Item::kPictureFrame:
    case Item::kEmptyPictureFrame:
      o.content_type = tvtest::kPicture;
      o.shape = tvtest::kRectangle;
      o.picture_word = 1;
      break;
    case Item::kLine:
      o.shape = tvtest::kLine;
      break;
    case Item::kOrthogonalLine:
      o.shape = tvtest::kOrthogonalLine;
      break;
    case Item::kRectangle:
      o.shape = tvtest::kRectangle;
      break;
    case Item::kOval:
      o.shape = tvtest::kOval;
      break;
    case Item::kRoundedRectangle:
      o.shape = tvtest::kRoundedRectangle;
      break;
    case Item::kBezierBox:
      o.shape = tvtest::kBezierBox;
      o.outline = outline(item.bbox);
      break;
  }
  return o;
}

tvtest::PictureModel picture_model(bool mac, std::size_t length, std::size_t index) {
  tvtest::PictureModel m;
  m.length = length;
  if (mac) {
    m.kind = index % 3 == 0 ? tvtest::PictureKind::kPictV1 : tvtest::PictureKind::kPictV2;
  } else if (index % 2 == 0) {
    m.kind = tvtest::PictureKind::kBmp;
    // The test keeps the unsigned subtraction from wrapping: 12288 gives 12242, and a length up to
    // 46 gives 0.
    m.bmp_file_size = static_cast<std::uint32_t>(length > 46 ? length - 46 : 0);
  } else {
    m.kind = tvtest::PictureKind::kWmf;
  }
  return m;
}

// Each run goes into both lists with the same length, so character and paragraph runs break at the
// same offsets. The text table stays empty; write_plan_v4() fills it.
tvtest::StoryStreamModel story_stream_model(const PlanStory& story, bool v3) {
  tvtest::StoryStreamModel m;
  m.v3 = v3;
  for (const PlanRun& r : story.runs) {
    m.char_runs.push_back({r.char_format, r.length});
    m.para_runs.push_back({r.para_format, r.length});
  }
  return m;
}

// A chain whose first block is `first` (a single block set aside earlier)
// and whose rest is one multi-block run at the end of the file.
void write_split_chain(tvtest::QxpFile& file, std::uint32_t first, const ByteVec& payload) {
  std::vector<tvtest::Run> runs = {{first, 1, false}};
  if (payload.size() > kBlockSize - 4) {
    const std::size_t rest = payload.size() - (kBlockSize - 4);
    // Rounds up to whole blocks, 6 bytes of the run being unavailable to the payload. Of 1000
    // bytes, 748 remain after the first block, and (748 + 6 + 255) / 256 gives 3 blocks, which
    // hold 762.
    const std::size_t blocks = (rest + 6 + kBlockSize - 1) / kBlockSize;
    if (blocks > kLargestRun) return;  // larger than a run can hold: left out
    runs.push_back({file.next_free_block(), static_cast<std::uint16_t>(blocks), true});
  }
  file.write_chain(runs, payload);
}

}  // namespace

ByteVec write_plan_v4(const DocPlan& plan) {
  const bool big = plan.mac;
  const std::uint16_t seed = big ? 0xF384 : 0x1D2B;
  const std::uint16_t step = big ? 0x281B : 0x0457;
  tvtest::HeaderModel h;
  h.big_endian = big;
  h.version_word = 0x41;
  h.seed = seed;
  h.step = step;
  h.master_pages = static_cast<std::uint8_t>(plan.master_pages);
  h.body_pages = static_cast<std::uint16_t>(plan.pages.size() - plan.master_pages);
  tvtest::QxpFile file(h);

  // First blocks: the stream's, then one per story and one per picture.
  const std::size_t firsts = plan.stories.size() + plan.picture_lengths.size();
  // Tested before any block is written: the last first block is 3 + firsts and has to fit the
  // 16-bit content_id. 100 stories and 1000 pictures take blocks 4 to 1103.
  if (kStreamBlock + firsts >= kLargestRun) return {};
  std::vector<std::uint32_t> story_ids;
  std::vector<std::uint32_t> picture_blocks;
  std::uint32_t next_first = kStreamBlock + 1;
  for (std::size_t i = 0; i < plan.stories.size(); ++i) story_ids.push_back(next_first++);
  for (std::size_t i = 0; i < plan.picture_lengths.size(); ++i)
    picture_blocks.push_back(next_first++);
  // Touching the last reserved block makes the file reach that far, so next_free_block() hands out
  // blocks behind it and text cannot land where a chain is to start.
  file.block(next_first - 1);

  for (std::size_t s = 0; s < plan.stories.size(); ++s) {
    const std::string& raw = plan.stories[s].raw;
    tvtest::StoryStreamModel stream = story_stream_model(plan.stories[s], false);
    // Text blocks hold bare text, 256 bytes each except for a shorter last one: 600 bytes become
    // entries of 256, 256 and 88. They are placed before story_stream() runs, because the table it
    // encodes names their block numbers.
    for (std::size_t at = 0; at < raw.size(); at += kBlockSize) {
      const std::size_t n = std::min(kBlockSize, raw.size() - at);
      const std::uint32_t block = file.next_free_block();
      std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(at), n, file.block(block));
      stream.text_table.push_back({block, static_cast<std::uint32_t>(n)});
    }
    write_split_chain(file, story_ids[s], tvtest::story_stream(big, stream));
  }
  for (std::size_t i = 0; i < plan.picture_lengths.size(); ++i) {
    write_split_chain(file, picture_blocks[i],
                      tvtest::picture_stream(picture_model(big, plan.picture_lengths[i], i)));
  }

  // The record stream: setup records, then every page with its objects.
  tvtest::ScrambleV4 scramble(seed, step);
  tvtest::Bytes pages(big);
  for (const PlanPage& page : plan.pages) {
    tvtest::PageModelV4 pm;
    pm.head.boxes = {{kPageBox[0], kPageBox[1], kPageBox[2], kPageBox[3]}};
    for (const PlanItem& item : page.items) {
      tvtest::ObjectModelV4 o = object_v4(item);
      if (item.kind == Item::kTextFrame) {
        o.content_id = static_cast<std::uint16_t>(story_ids.at(item.story));
      } else if (item.kind == Item::kPictureFrame) {
        o.content_id = static_cast<std::uint16_t>(picture_blocks.at(item.picture));
      }
      pm.objects.push_back(o);
    }
    pages.raw(tvtest::page_record_v4(big, scramble, pm));
  }

  // Pad the first setup record so that the stream fills its chain exactly:
  // block 3 holds 252 bytes, a multi-block run of c blocks 256 c - 6 more.
  tvtest::SetupModelV4 setup = setup_v4();
  // Measured with the default lead_padding; the setup records are then built again with the real
  // one. The sum works out only if each unit of lead_padding adds one byte.
  const std::size_t length = tvtest::setup_records_v4(big, setup).size() + pages.size();
  std::size_t pad = 0;
  std::size_t run_blocks = 0;
  if (length <= kBlockSize - 4) {
    pad = kBlockSize - 4 - length;
  } else {
    // The first block's 252 bytes less the run's 6 give 246. A length of 1000 needs (1000 - 246 +
    // 255) / 256 = 3 blocks and a pad of 3 * 256 + 246 - 1000 = 14, making 1014 = 252 + 762.
    run_blocks = (length - (kBlockSize - 10) + kBlockSize - 1) / kBlockSize;
    pad = run_blocks * kBlockSize + (kBlockSize - 10) - length;
  }
  if (run_blocks > kLargestRun) return {};
  setup.lead_padding = pad;
  ByteVec stream = tvtest::setup_records_v4(big, setup);
  stream.insert(stream.end(), pages.bytes().begin(), pages.bytes().end());
  std::vector<tvtest::Run> runs = {{kStreamBlock, 1, false}};
  if (run_blocks > 0) {
    runs.push_back({file.next_free_block(), static_cast<std::uint16_t>(run_blocks), true});
  }
  file.write_chain(runs, stream);
  return file.take();
}

ByteVec write_plan_v3(const DocPlan& plan) {
  tvtest::DocModelV3 doc;
  doc.big_endian = plan.mac;
  doc.version_word = 0x3F;
  doc.fonts = fonts();
  doc.colours = {{9, 0x0000, 0x8000, 0xFFFF, "Sea"}, {10, 0xC000, 0x4000, 0x0000, "Rust"}};
  doc.char_formats = char_formats();
  doc.master_pages = static_cast<std::uint8_t>(plan.master_pages);
  for (const PlanStory& s : plan.stories) {
    tvtest::StoryModel story;
    story.v3 = true;
    story.text.assign(s.raw.begin(), s.raw.end());
    const tvtest::StoryStreamModel runs = story_stream_model(s, true);
    story.char_runs = runs.char_runs;
    story.para_runs = runs.para_runs;
    doc.stories.push_back(std::move(story));
  }
  for (std::size_t i = 0; i < plan.picture_lengths.size(); ++i) {
    doc.pictures.push_back(picture_model(plan.mac, plan.picture_lengths[i], i));
  }
  for (const PlanPage& page : plan.pages) {
    tvtest::PageModelV3 pm;
    for (const PlanItem& item : page.items) {
      tvtest::ObjectModelV3 o;
      o.bbox = {item.bbox[0], item.bbox[1], item.bbox[2], item.bbox[3]};
      o.rotation = item.rotation;
      o.colour = static_cast<std::uint8_t>(item.colour);
      switch (item.kind) {
        case Item::kTextFrame:
          o.kind = tvtest::KindV3::kTextBox;
          // Takes the plan's index as it is, where a 4.x object needs a block number, because
          // write_doc_v3() assigns the blocks.
          o.story = item.story;
          o.text_offset = item.text_offset;
          o.columns = item.columns;
          break;
        case Item::kPictureFrame:
          o.kind = tvtest::KindV3::kPictureBox;
          o.picture = item.picture;
          break;
        case Item::kEmptyPictureFrame:
          o.kind = tvtest::KindV3::kPictureBox;
          break;
        case Item::kLine:
          o.kind = tvtest::KindV3::kLine;
          o.shape = tvtest::kShapeLine;
          break;
        case Item::kOrthogonalLine:
          o.kind = tvtest::KindV3::kLine;
          o.shape = tvtest::kShapeOrthogonalLine;
          break;
        case Item::kOval:
          o.shape = tvtest::kShapeOval;
          break;
        case Item::kRoundedRectangle:
          o.shape = tvtest::kShapeCorneredRectangle;
          break;
        case Item::kRectangle:
        case Item::kBezierBox:
          break;
      }
      pm.objects.push_back(o);
    }
    doc.pages.push_back(std::move(pm));
  }
  tvtest::WrittenDocV3 written = tvtest::write_doc_v3(doc);
  // Block numbers exist only once the document is written, so the limit is tested on the result,
  // and a single number too high drops the whole document.
  for (const std::uint32_t id : written.story_ids) {
    if (id >= kLargestRun) return {};
  }
  for (const std::uint32_t id : written.picture_blocks) {
    if (id >= kLargestRun) return {};
  }
  // A member of a local is not moved implicitly on return; without std::move the whole document
  // would be copied.
  return std::move(written.bytes);
}

const ByteVec& large_document_v4() {
  // The first call bears the whole cost of planning and writing, so make it outside a timed loop.
  // Later calls return the same bytes.
  static const ByteVec bytes = write_plan_v4(plan_document(large_shape()));
  return bytes;
}

}  // namespace tvbench
