/*
 * Serialises story streams and places whole stories in a file. A stream is 4 filler bytes and then
 * three tables, each led by its length in bytes. add_story stores the text first, because the text
 * table needs the block numbers the text received, and then hands the finished stream to
 * add_chain.
 */
#include "support/story_chain.h"

#include <algorithm>

namespace tvtest {
namespace {

void put_runs(Bytes& b, bool v3, const std::vector<RunModel>& runs,
              std::optional<std::uint32_t> length) {
  const std::size_t entry = v3 ? 6 : 8;
  // The stored length is in bytes, not entries: two 6-byte runs give 12. An override changes this
  // number alone; the runs are still written in full.
  b.u32(length.value_or(static_cast<std::uint32_t>(runs.size() * entry)));
  for (const RunModel& r : runs) {
    if (v3) {
      b.u16(r.format);
    } else {
      b.u32(r.format);
    }
    b.u32(r.length);
  }
}

}  // namespace

ByteVec story_stream(bool big_endian, const StoryStreamModel& m) {
  Bytes b(big_endian);
  b.fill(4, 0xEE);
  const std::size_t entry = m.v3 ? 6 : 8;
  b.u32(m.text_table_length.value_or(static_cast<std::uint32_t>(m.text_table.size() * entry)));
  for (const TextRef& t : m.text_table) {
    b.u32(t.block);
    if (m.v3) {
      b.u16(t.count);
    } else {
      b.u32(t.count);
    }
  }
  // Stops before the run tables' length words too, so the stream ends right behind the last text
  // entry.
  if (m.omit_run_tables) return b.take();
  put_runs(b, m.v3, m.char_runs, m.char_table_length);
  put_runs(b, m.v3, m.para_runs, m.para_table_length);
  return b.take();
}

std::uint32_t add_story(QxpFile& file, const StoryModel& model) {
  StoryStreamModel stream;
  stream.v3 = model.v3;
  stream.char_runs = model.char_runs;
  stream.para_runs = model.para_runs;
  // Zero would keep the loop below from advancing, and more than kBlockSize would copy past the
  // block, hence the clamp. With 256 per block, 600 bytes of text become entries of 256, 256 and
  // 88; empty text gives an empty table.
  const std::size_t per_block = std::clamp<std::size_t>(model.bytes_per_block, 1, kBlockSize);
  for (std::size_t at = 0; at < model.text.size(); at += per_block) {
    const std::size_t n = std::min(per_block, model.text.size() - at);
    const std::uint32_t block = file.next_free_block();
    std::uint8_t* p = file.block(block);
    std::fill(p, p + kBlockSize, std::uint8_t{'#'});  // bytes past the count must not be read
    std::copy_n(model.text.begin() + static_cast<std::ptrdiff_t>(at), n, p);
    stream.text_table.push_back(TextRef{block, static_cast<std::uint32_t>(n)});
  }
  return add_chain(file, story_stream(file.big_endian(), stream), model.multi_block_stream);
}

}  // namespace tvtest
