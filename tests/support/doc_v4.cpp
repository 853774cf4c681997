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
    body.put_u16_at(start + kOwnerWordOffset, owns ? 0x0100 : 0);
  }
  body.fill(m.owner_slack, 0x32);
  return Bytes(big_endian).record(body.take()).take();
}

ByteVec template_record(bool big_endian, const SetupModelV4& m) {
  Bytes body(big_endian);
  body.u32(m.stored_template_count.value_or(m.templates)).fill(8, 0x41);
  ByteVec bytes = body.take();
  if (m.template_body) bytes.resize(*m.template_body, 0x41);
  return Bytes(big_endian).record(bytes).take();
}

// Text, character runs and paragraph runs of a story; a run per model run.
StoryModel story_chain_model(const StoryModelV4& s) {
  StoryModel out;
  out.bytes_per_block = s.bytes_per_block;
  for (const StoryRunModelV4& r : s.runs) {
    out.text.insert(out.text.end(), r.raw.begin(), r.raw.end());
    const auto len = static_cast<std::uint32_t>(r.raw.size());
    out.char_runs.push_back({r.char_format, len});
    out.para_runs.push_back({r.para_format, len});
  }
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
  for (bool owns : m.owner_entries) {
    if (owns) b.raw(filler_record(big_endian, 7, 0x33));
  }
  for (std::size_t i = 0; i < 4; ++i) {
    b.raw(filler_record(big_endian, 4 * i + 2, static_cast<std::uint8_t>(0x34 + i)));
  }
  b.raw(template_record(big_endian, m));
  for (std::uint32_t i = 0; i < m.templates; ++i) b.raw(filler_record(big_endian, 9, 0x42));
  b.raw(char_format_record(big_endian, m.char_formats));
  b.raw(tab_stop_record(big_endian, m.tab_stops));
  b.raw(para_format_record(big_endian, m.para_formats));
  b.raw(filler_record(big_endian, 3, 0x50));
  return b.take();
}

WrittenDocV4 write_doc_v4(const DocModelV4& m) {
  WrittenDocV4 out;
  const bool big = m.big_endian;
  HeaderModel h;
  h.big_endian = big;
  h.version_word = 0x41;
  h.seed = m.seed;
  h.step = m.step;
  h.master_pages = m.master_pages;
  h.body_pages = m.body_pages.value_or(static_cast<std::uint16_t>(
      m.pages.size() - std::min<std::size_t>(m.pages.size(), m.master_pages)));
  QxpFile file(h);
  file.block(kStreamBlock);  // the stream's first run; the rest follows the other chains

  for (const StoryModelV4& s : m.stories) {
    if (s.damaged) {
      StoryStreamModel broken;
      broken.text_table_length = 0x00FFFFF0u;
      out.story_ids.push_back(add_chain(file, story_stream(big, broken)));
    } else {
      out.story_ids.push_back(add_story(file, story_chain_model(s)));
    }
  }
  for (const PictureModel& p : m.pictures) {
    out.picture_blocks.push_back(add_chain(file, picture_stream(p)));
  }

  // The stream without the bytes that make it fill its chain.
  const ByteVec setup = setup_records_v4(big, m.setup);
  Bytes pages(big);
  ScrambleV4 s(m.seed, m.step);
  out.map.setup_end = setup.size();
  for (const DocPageV4& page : m.pages) {
    PageModelV4 pm;
    pm.head = page.head;
    pm.object_count = page.object_count;
    for (const DocObjectV4& o : page.objects) {
      ObjectModelV4 rec = o.record;
      if (o.story) rec.content_id = static_cast<std::uint16_t>(out.story_ids.at(*o.story));
      if (o.picture) rec.content_id = static_cast<std::uint16_t>(out.picture_blocks.at(*o.picture));
      pm.objects.push_back(rec);
    }
    const std::size_t start = setup.size() + pages.size();
    std::vector<std::size_t> offsets;
    const ByteVec bytes = page_record_v4(big, s, pm, &offsets);
    out.map.page_start.push_back(start);
    out.map.count_at.push_back(start + page_head(big, pm.head).size());
    for (std::size_t& o : offsets) o += start;
    out.map.object_start.push_back(offsets);
    pages.raw(bytes);
  }
  out.map.end = setup.size() + pages.size();

  // Fill the chain exactly: block 3 holds 252 bytes, a multi-block run of c
  // blocks 256 c - 6 more.
  const std::size_t length = std::min(m.stream_cut.value_or(out.map.end), out.map.end);
  std::size_t pad = 0;
  std::uint16_t run_blocks = 0;
  if (length <= kBlockSize - 4) {
    pad = kBlockSize - 4 - length;
  } else {
    run_blocks =
        static_cast<std::uint16_t>((length - (kBlockSize - 10) + kBlockSize - 1) / kBlockSize);
    pad = run_blocks * kBlockSize + (kBlockSize - 10) - length;
  }
  SetupModelV4 padded = m.setup;
  padded.lead_padding += pad;
  ByteVec stream = setup_records_v4(big, padded);
  stream.insert(stream.end(), pages.bytes().begin(), pages.bytes().end());
  stream.resize(length + pad);

  std::vector<Run> runs = {Run{kStreamBlock, 1, false}};
  if (run_blocks > 0) runs.push_back(Run{file.next_free_block(), run_blocks, true});
  file.write_chain(runs, stream);
  out.file = file.take();
  return out;
}

}  // namespace tvtest
