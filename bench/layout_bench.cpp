// The whole reader: header, record walk, stories and pictures, on the large
// 4.x benchmark document, a small one, and a 3.3 document.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "qxp/layout/parse_layout.h"
#include "support/bench_doc.h"
#include "support/bench_plan.h"

namespace {

void parse(benchmark::State& state, const tvtest::ByteVec& bytes) {
  if (!tarnvale::qxp::layout::parse_layout(bytes)) {
    state.SkipWithError("the document did not parse");
    return;
  }
  for (auto _ : state) {
    auto document = tarnvale::qxp::layout::parse_layout(bytes);
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
}

// 93 MB: 500 pages, 20,000 objects, 5 MiB of text, 80 MiB of pictures.
void BM_parse_layout_v4_large(benchmark::State& state) {
  parse(state, tvbench::large_document_v4());
}
BENCHMARK(BM_parse_layout_v4_large)->Unit(benchmark::kMillisecond);

// 500 pages with 30 text boxes each, every box a story of its own: 15,000
// stories, 1 MiB of text, 1,000 small pictures.
void BM_parse_layout_v4_many_stories(benchmark::State& state) {
  static const tvtest::ByteVec bytes = [] {
    tvbench::DocShape shape;
    shape.text_frames_per_page = 30;
    shape.other_items_per_page = 8;
    shape.frames_per_story = 1;
    shape.text_bytes = 1 << 20;
    shape.picture_bytes = 8 << 20;
    return tvbench::write_plan_v4(tvbench::plan_document(shape));
  }();
  parse(state, bytes);
}
BENCHMARK(BM_parse_layout_v4_many_stories)->Unit(benchmark::kMillisecond);

// One of the folder's documents: a few pages, about 80 KB.
void BM_parse_layout_v4_small(benchmark::State& state) {
  static const tvtest::ByteVec bytes =
      tvbench::write_plan_v4(tvbench::plan_document(tvbench::small_shape(4)));
  parse(state, bytes);
}
BENCHMARK(BM_parse_layout_v4_small)->Unit(benchmark::kMicrosecond);

// A 3.3 document: 100 pages, 4,000 objects, 1 MiB of text, 8 MiB of
// pictures, every chain in single blocks.
void BM_parse_layout_v3(benchmark::State& state) {
  static const tvtest::ByteVec bytes =
      tvbench::write_plan_v3(tvbench::plan_document(tvbench::medium_v3_shape()));
  parse(state, bytes);
}
BENCHMARK(BM_parse_layout_v3)->Unit(benchmark::kMillisecond);

}  // namespace
