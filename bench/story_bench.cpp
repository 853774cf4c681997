// Reading one story: its text table, the text blocks it names, its run
// tables, and one decoded segment per character run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "qxp/chain.h"
#include "qxp/layout/model.h"
#include "qxp/layout/story.h"
#include "support/bench_text.h"
#include "support/qxp_file.h"
#include "support/story_chain.h"

namespace {

namespace lm = tarnvale::qxp::layout;

struct StoryFile {
  tvtest::ByteVec file;
  std::uint32_t story = 0;
  std::size_t text_bytes = 0;
};

// `text_bytes` of text in full blocks, a character run every `run_bytes`
// cycling through four formats, a paragraph run every three character runs.
StoryFile make_story_file(std::size_t text_bytes, std::size_t run_bytes) {
  tvtest::HeaderModel header;
  header.version_word = 0x41;
  tvtest::QxpFile file(header);
  tvtest::StoryModel model;
  const std::string raw = tvbench::raw_story_text(text_bytes, true);
  model.text.assign(raw.begin(), raw.end());
  for (std::size_t at = 0, k = 0; at < raw.size(); at += run_bytes, ++k) {
    const auto len = static_cast<std::uint32_t>(std::min(run_bytes, raw.size() - at));
    model.char_runs.push_back({static_cast<std::uint32_t>(k % 4), len});
    model.para_runs.push_back({static_cast<std::uint32_t>((k / 3) % 3), len});
  }
  model.multi_block_stream = true;
  StoryFile out;
  out.story = tvtest::add_story(file, model);
  out.text_bytes = raw.size();
  out.file = file.take();
  return out;
}

void BM_parse_story(benchmark::State& state) {
  const StoryFile f = make_story_file(static_cast<std::size_t>(state.range(0)), 200);
  const std::vector<lm::CharFormat> chars = {
      {10, 3, 1, false, false}, {12, 5, 1, true, false}, {9, 3, 2, false, true}, {14, 5, 4}};
  std::vector<lm::ParaFormat> paras(3);
  paras[1].leading = 14;
  for (auto _ : state) {
    // The stream is joined inside the loop, as the layout reader joins it.
    const std::vector<std::uint8_t> stream = tarnvale::qxp::chain::chain(f.file, f.story, true);
    auto story = lm::parse_story_stream(f.file, stream, f.story, true, chars, paras, false);
    benchmark::DoNotOptimize(story);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(f.text_bytes));
}
BENCHMARK(BM_parse_story)->Arg(2 << 10)->Arg(50 << 10)->Arg(1 << 20);

}  // namespace
