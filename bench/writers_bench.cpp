// The writers on the model of the large benchmark document: the IDML
// package (500 spreads, 100 stories, 1,000 linked pictures) and the RTF
// document (5 MiB of text in about 26,000 runs).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>

#include "idml/package.h"
#include "qxp/layout/parse_layout.h"
#include "rtf/rtf_writer.h"
#include "support/bench_doc.h"
#include "support/bench_plan.h"

namespace {

namespace lm = tarnvale::qxp::layout;

const lm::LayoutDocument& large_model() {
  static const lm::LayoutDocument document =
      tarnvale::qxp::layout::parse_layout(tvbench::large_document_v4()).value();
  return document;
}

// The package as the export builds it, the model moved in with its
// pictures; the copy of the model each iteration is taken outside the timing.
void BM_build_idml_package(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    lm::LayoutDocument document = large_model();
    state.ResumeTiming();
    auto package = tarnvale::idml::build_idml_package(std::move(document), "large");
    bytes = package ? package->bytes.size() : 0;
    benchmark::DoNotOptimize(package);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_build_idml_package)->Unit(benchmark::kMillisecond);

// 500 pages with 20 small pictures each: 10,000 linked picture boxes.
void BM_build_idml_package_many_pictures(benchmark::State& state) {
  static const lm::LayoutDocument model = [] {
    tvbench::DocShape shape;
    shape.pictures_per_page = 20;
    shape.other_items_per_page = 12;
    shape.picture_bytes = std::size_t{10000} << 10;
    return tarnvale::qxp::layout::parse_layout(
               tvbench::write_plan_v4(tvbench::plan_document(shape)))
        .value();
  }();
  for (auto _ : state) {
    state.PauseTiming();
    lm::LayoutDocument document = model;
    state.ResumeTiming();
    auto package = tarnvale::idml::build_idml_package(std::move(document), "pictures");
    benchmark::DoNotOptimize(package);
  }
}
BENCHMARK(BM_build_idml_package_many_pictures)->Unit(benchmark::kMillisecond);

void BM_build_rtf(benchmark::State& state) {
  const lm::LayoutDocument& document = large_model();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto rtf = tarnvale::rtf::build_rtf(document);
    bytes = rtf ? rtf->size() : 0;
    benchmark::DoNotOptimize(rtf);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_build_rtf)->Unit(benchmark::kMillisecond);

}  // namespace
