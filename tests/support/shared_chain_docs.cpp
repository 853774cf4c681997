/*
 * Builds the bytes of documents in which many boxes lead into the same blocks. The two builders
 * that add chains write the document twice: once with id 1 in each box to measure it, then with
 * the block numbers that follow from that size. The second writing goes into a QxpFile at offset 0
 * and the chains go behind it, so measuring has to come first. Block numbers count from 1: block b
 * starts at byte (b - 1) * kBlockSize.
 */
#include "support/shared_chain_docs.h"

#include <algorithm>

#include "support/doc_v3.h"
#include "support/picture_chain.h"
#include "support/qxp_file.h"
#include "support/story_chain.h"

namespace tvtest {
namespace {

// The page counts match what one_page builds, and the other fields come from the same model, so
// header and record stream agree on byte order, seed and step.
HeaderModel header_of(const DocModelV3& doc) {
  HeaderModel h;
  h.big_endian = doc.big_endian;
  h.version_word = doc.version_word;
  h.seed = doc.seed;
  h.step = doc.step;
  h.layout_flag = doc.layout_flag;
  h.body_pages = 1;
  h.master_pages = 0;
  return h;
}

// One body page with `n` objects made by `make(i)`, no stories or pictures
// of the model's own.
template <class Make>
DocModelV3 one_page(bool big_endian, std::size_t n, Make make) {
  DocModelV3 doc;
  doc.big_endian = big_endian;
  doc.version_word = 0x3F;
  PageModelV3 page;
  for (std::size_t i = 0; i < n; ++i) page.objects.push_back(make(i));
  doc.pages = {page};
  return doc;
}

// Blocks the written document takes, so that new chains can go behind it.
std::uint32_t blocks_of(const ByteVec& bytes) {
  // Rounds up, so a partly filled last block counts as taken: with 256-byte blocks, 257 bytes take
  // 2, and a new chain can start at block 3.
  return static_cast<std::uint32_t>((bytes.size() + kBlockSize - 1) / kBlockSize);
}

// Length of a multi-block run that holds the payload plus the 6 bytes the run keeps for itself:
// 250 bytes fit one 256-byte block, 251 need two. An empty payload still gets one block, as the
// callers write the second run either way.
std::uint16_t run_blocks(std::size_t payload_after_first_block) {
  return static_cast<std::uint16_t>(
      std::max<std::size_t>(1, (payload_after_first_block + 6 + kBlockSize - 1) / kBlockSize));
}

}  // namespace

SharedStoryDoc shared_story_doc(const SharedStoryModel& model) {
  auto text_box = [](std::uint16_t id) {
    ObjectModelV3 o;
    o.kind = KindV3::kTextBox;
    o.shape = kShapeRectangle;
    o.content_id = id;
    return o;
  };
  // The record stream's size does not depend on the ids: write it once to
  // find where the story blocks can start.
  DocModelV3 doc =
      one_page(model.big_endian, model.stories, [&](std::size_t) { return text_box(1); });
  const std::uint32_t first_story = blocks_of(write_doc_v3(doc).bytes) + 1;

  SharedStoryDoc out;
  for (std::size_t i = 0; i < model.stories; ++i) {
    out.story_ids.push_back(first_story + static_cast<std::uint32_t>(i));
  }
  doc = one_page(model.big_endian, model.stories, [&](std::size_t i) {
    return text_box(static_cast<std::uint16_t>(out.story_ids[i]));
  });
  QxpFile file(header_of(doc));
  file.put(0, write_doc_v3(doc).bytes);

  StoryStreamModel stream_model;
  stream_model.v3 = true;
  const std::uint32_t shared_run = first_story + static_cast<std::uint32_t>(model.stories);
  // The text block lies behind the shared run, whose length depends on the stream's size. That
  // size follows from the number of entries, not from the block they name, so a trial stream
  // naming block 1 gives it.
  StoryStreamModel sizing = stream_model;
  sizing.text_table.assign(model.entries, TextRef{1, kBlockSize});
  sizing.char_runs = {{0, static_cast<std::uint32_t>(model.entries * kBlockSize)}};
  const std::size_t stream_size = story_stream(model.big_endian, sizing).size();
  // The first block takes kBlockSize - 4 bytes of the stream; the min keeps the unsigned
  // subtraction from wrapping when the stream is shorter. The default 65,536 entries make 393,238
  // bytes, which leaves 392,986 for the run and gives it 1,536 blocks.
  const std::uint16_t run = run_blocks(stream_size - std::min(stream_size, kBlockSize - 4));
  const std::uint32_t text_block = shared_run + run;

  stream_model.text_table.assign(model.entries, TextRef{text_block, kBlockSize});
  stream_model.char_runs = sizing.char_runs;
  file.write_chain({Run{first_story, 1, false}, Run{shared_run, run, true}},
                   story_stream(model.big_endian, stream_model));
  const std::size_t first_offset = static_cast<std::size_t>(first_story - 1) * kBlockSize;
  const ByteVec first_block(
      file.bytes().begin() + static_cast<std::ptrdiff_t>(first_offset),
      file.bytes().begin() + static_cast<std::ptrdiff_t>(first_offset + kBlockSize));
  // The copies carry the first block's link to the shared run along with its payload, so they can
  // be made only after write_chain has filled that block.
  for (std::size_t i = 1; i < model.stories; ++i) {
    file.put(static_cast<std::size_t>(out.story_ids[i] - 1) * kBlockSize, first_block);
  }
  ByteVec letters(kBlockSize);
  for (std::size_t i = 0; i < kBlockSize; ++i) letters[i] = static_cast<std::uint8_t>('a' + i % 26);
  file.put(static_cast<std::size_t>(text_block - 1) * kBlockSize, letters);

  // This is the room in the chain, not the stream's length, so it includes the unused tail of the
  // last block: 393,462 bytes for the default model.
  out.stream_payload = (kBlockSize - 4) + std::size_t{run} * kBlockSize - 6;
  out.text_per_story = model.entries * kBlockSize;
  out.bytes = file.take();
  return out;
}

ByteVec stories_in_record_stream_doc(bool big_endian, std::size_t boxes) {
  const DocModelV3 doc = one_page(big_endian, boxes, [](std::size_t i) {
    ObjectModelV3 o;
    o.kind = KindV3::kTextBox;
    o.shape = kShapeRectangle;
    // Ids are 16 bits wide, so 3 + i stays exact for up to 65,533 boxes.
    o.content_id = static_cast<std::uint16_t>(3 + i);
    return o;
  });
  return write_doc_v3(doc).bytes;
}

SharedPictureDoc shared_picture_doc(const SharedPictureModel& model) {
  auto picture_box = [](std::uint16_t id) {
    ObjectModelV3 o;
    o.kind = KindV3::kPictureBox;
    o.shape = kShapeRectangle;
    o.content_id = id;
    return o;
  };
  DocModelV3 doc =
      one_page(model.big_endian, model.boxes, [&](std::size_t) { return picture_box(1); });
  SharedPictureDoc out;
  out.picture_block = blocks_of(write_doc_v3(doc).bytes) + 1;
  doc = one_page(model.big_endian, model.boxes, [&](std::size_t) {
    return picture_box(static_cast<std::uint16_t>(out.picture_block));
  });
  QxpFile file(header_of(doc));
  file.put(0, write_doc_v3(doc).bytes);

  PictureModel picture;
  picture.kind = model.big_endian ? PictureKind::kPictV2 : PictureKind::kBmp;
  picture.length = model.picture_bytes;
  picture.bmp_file_size = static_cast<std::uint32_t>(model.picture_bytes);
  const ByteVec stream = picture_stream(picture);
  const std::uint16_t run = run_blocks(stream.size() - std::min(stream.size(), kBlockSize - 4));
  // The boxes name the same first block, so one chain serves them all and no block has to be
  // copied as in shared_story_doc.
  file.write_chain({Run{out.picture_block, 1, false}, Run{out.picture_block + 1, run, true}},
                   stream);
  out.stream_payload = (kBlockSize - 4) + std::size_t{run} * kBlockSize - 6;
  out.bytes = file.take();
  return out;
}

}  // namespace tvtest
