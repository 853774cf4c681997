/*
 * Builds 4.x documents in two stages. The DocWriterV4 constructor writes the story and picture
 * chains first, since object records need their block ids, then assembles the record stream and
 * notes in the map where its parts begin. write copies that base file, cuts and pads the stream to
 * fill its blocks, and adds its chain last, so one writer can produce many cuts.
 */
#include "support/doc_v4.h"

#include <algorithm>

#include "support/qxp_file.h"
#include "support/story_chain.h"

namespace tvtest {
namespace {

constexpr std::size_t kOwnerEntrySize = 244;
constexpr std::size_t kOwnerWordOffset = 90;
constexpr std::uint32_t kStreamBlock = 3;

ByteVec filler_record(bool big_endian, std::size_t body_len, std::uint8_t value) {
  return Bytes(big_endian).record(ByteVec(body_len, value)).take();
}

ByteVec owner_record(bool big_endian, const SetupModelV4& m) {
  Bytes body(big_endian);
  for (bool owns : m.owner_entries) {
    const std::size_t start = body.size();
    body.fill(kOwnerEntrySize, 0x31);
    // Patched in after the filler, which would otherwise overwrite it. The second entry starts at
    // 244, so its word sits at 334.
    body.put_u16_at(start + kOwnerWordOffset, owns ? 0x0100 : 0);
  }
  body.fill(m.owner_slack, 0x32);
  return Bytes(big_endian).record(body.take()).take();
}

ByteVec template_record(bool big_endian, const SetupModelV4& m) {
  Bytes body(big_endian);
  body.u32(m.stored_template_count.value_or(m.templates)).fill(8, 0x41);
  ByteVec bytes = body.take();
  // A length under 4 cuts into the stored count, and one over 12 adds filler.
  if (m.template_body) bytes.resize(*m.template_body, 0x41);
  return Bytes(big_endian).record(bytes).take();
}

// Text, character runs and paragraph runs of a story; a run per model run,
// unless the story brings paragraph runs of its own.
StoryModel story_chain_model(const StoryModelV4& s) {
  StoryModel out;
  out.bytes_per_block = s.bytes_per_block;
  for (const StoryRunModelV4& r : s.runs) {
    out.text.insert(out.text.end(), r.raw.begin(), r.raw.end());
    const auto len = static_cast<std::uint32_t>(r.raw.size());
    out.char_runs.push_back({r.char_format, len});
    if (!s.para_runs) out.para_runs.push_back({r.para_format, len});
  }
  if (s.para_runs) out.para_runs = *s.para_runs;
  return out;
}

}  // namespace

ByteVec setup_records_v4(bool big_endian, const SetupModelV4& m) {
  Bytes b(big_endian);
  const std::size_t lead_bodies[5] = {12 + m.lead_padding, 0, 30, 5, 8};
  for (std::size_t i = 0; i < 5; ++i) {
    b.raw(filler_record(big_endian, lead_bodies[i], static_cast<std::uint8_t>(0x10 + i)));
  }
  b.raw(font_record(big_endian, /*v3=*/false, m.fonts));
  b.raw(filler_record(big_endian, 16, 0x20));
  b.raw(colour_record_v4(big_endian, m.colours));
  b.raw(owner_record(big_endian, m));
  // One record per entry marked true, to match the words owner_record wrote.
  for (bool owns : m.owner_entries) {
    if (owns) b.raw(filler_record(big_endian, 7, 0x33));
  }
  for (std::size_t i = 0; i < 4; ++i) {
    b.raw(filler_record(big_endian, 4 * i + 2, static_cast<std::uint8_t>(0x34 + i)));
  }
  b.raw(template_record(big_endian, m));
  // Follows the real number of templates, so stored_template_count can disagree with the records
  // present.
  for (std::uint32_t i = 0; i < m.templates; ++i) b.raw(filler_record(big_endian, 9, 0x42));
  b.raw(char_format_record(big_endian, m.char_formats));
  b.raw(tab_stop_record(big_endian, m.tab_stops));
  b.raw(para_format_record(big_endian, m.para_formats));
  b.raw(filler_record(big_endian, 3, 0x50));
  return b.take();
}

namespace {

HeaderModel header_model(const DocModelV4& m) {
  HeaderModel h;
  h.big_endian = m.big_endian;
  h.version_word = 0x41;
  h.seed = m.seed;
  h.step = m.step;
  h.master_pages = m.master_pages;
  // Taking the smaller of the two keeps the unsigned subtraction at 0 when there are more master
  // pages than pages.
  h.body_pages = m.body_pages.value_or(static_cast<std::uint16_t>(
      m.pages.size() - std::min<std::size_t>(m.pages.size(), m.master_pages)));
  return h;
}

}  // namespace

DocWriterV4::DocWriterV4(const DocModelV4& m) : big_endian_(m.big_endian), base_(header_model(m)) {
  const bool big = m.big_endian;
  base_.block(kStreamBlock);  // the stream's first run; the rest follows the other chains

  for (const StoryModelV4& s : m.stories) {
    if (s.damaged) {
      StoryStreamModel broken;
      broken.text_table_length = 0x00FFFFF0u;
      story_ids_.push_back(add_chain(base_, story_stream(big, broken)));
    } else {
      story_ids_.push_back(add_story(base_, story_chain_model(s)));
    }
  }
  for (const PictureModel& p : m.pictures) {
    picture_blocks_.push_back(add_chain(base_, picture_stream(p)));
  }

  Bytes stream(big);
  stream.raw(setup_records_v4(big, m.setup));
  map_.setup_end = stream.size();
  // One scrambler serves the pages in order; a new one for each page would start again from the
  // seed.
  ScrambleV4 s(m.seed, m.step);
  for (const DocPageV4& page : m.pages) {
    PageModelV4 pm;
    pm.head = page.head;
    pm.object_count = page.object_count;
    for (const DocObjectV4& o : page.objects) {
      ObjectModelV4 rec = o.record;
      // Replaces the model's content id with the id of the chain, cut to 16 bits. With both
      // indexes set, the picture overwrites the story.
      if (o.story) rec.content_id = static_cast<std::uint16_t>(story_ids_.at(*o.story));
      if (o.picture) rec.content_id = static_cast<std::uint16_t>(picture_blocks_.at(*o.picture));
      pm.objects.push_back(rec);
    }
    const std::size_t start = stream.size();
    std::vector<std::size_t> offsets;
    stream.raw(page_record_v4(big, s, pm, &offsets));
    map_.page_start.push_back(start);
    // The count follows the page head, so the head is built again just to measure it.
    map_.count_at.push_back(start + page_head(big, pm.head).size());
    for (std::size_t& o : offsets) o += start;
    map_.object_start.push_back(offsets);
  }
  map_.end = stream.size();
  stream_ = stream.take();
}

WrittenDocV4 DocWriterV4::write(std::optional<std::size_t> stream_cut) const {
  // Fill the chain exactly: block 3 holds 252 bytes, a multi-block run of c
  // blocks 256 c - 6 more. The pad goes into the body of the first record.
  const std::size_t length = std::min(stream_cut.value_or(map_.end), map_.end);
  std::size_t pad = 0;
  std::uint16_t run_blocks = 0;
  if (length <= kBlockSize - 4) {
    pad = kBlockSize - 4 - length;
  } else {
    // Rounds up to whole blocks: 1000 bytes need 3, which with block 3 hold 1014, so the pad is
    // 14. A stream of 253 bytes already needs a run of 1.
    run_blocks =
        static_cast<std::uint16_t>((length - (kBlockSize - 10) + kBlockSize - 1) / kBlockSize);
    pad = run_blocks * kBlockSize + (kBlockSize - 10) - length;
  }
  std::uint32_t first_length = 0;
  // Reads the first record's length back in the document's byte order so that the pad can be added
  // to it.
  for (unsigned i = 0; i < 4; ++i) {
    first_length |= std::uint32_t{stream_[big_endian_ ? 3 - i : i]} << (8 * i);
  }
  Bytes fitted(big_endian_);
  fitted.raw(stream_);
  fitted.put_u32_at(0, first_length + static_cast<std::uint32_t>(pad));
  ByteVec stream = fitted.take();
  // The pad repeats the first record's own filler value. Resizing only afterwards lets a cut of 4
  // or more bytes, counted without the pad, land on the same record byte as in the map.
  stream.insert(stream.begin() + 4, pad, 0x10);
  stream.resize(length + pad);

  WrittenDocV4 out;
  out.story_ids = story_ids_;
  out.picture_blocks = picture_blocks_;
  out.map = map_;
  // Working on a copy leaves base_ unchanged for the next call.
  QxpFile file = base_;
  std::vector<Run> runs = {Run{kStreamBlock, 1, false}};
  if (run_blocks > 0) runs.push_back(Run{file.next_free_block(), run_blocks, true});
  file.write_chain(runs, stream);
  out.file = file.take();
  return out;
}

WrittenDocV4 write_doc_v4(const DocModelV4& m) { return DocWriterV4(m).write(m.stream_cut); }

}  // namespace tvtest
