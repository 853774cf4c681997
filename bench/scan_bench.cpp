// The conservative scans that the layout path runs over the whole file for
// font and colour names.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "qxp/fallback_scan.h"
#include "support/bench_doc.h"

namespace {

std::vector<std::uint8_t> random_bytes(std::size_t n) {
  std::vector<std::uint8_t> out(n);
  std::uint32_t state = 1;
  for (std::uint8_t& b : out) {
    state = state * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(state >> 24);
  }
  return out;
}

void scan_colours(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
  for (auto _ : state) benchmark::DoNotOptimize(tarnvale::qxp::extract_colours(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
}

// No colour name in it: the scan reads to the end.
void BM_extract_colours_large_document(benchmark::State& state) {
  scan_colours(state, tvbench::large_document_v4());
}
BENCHMARK(BM_extract_colours_large_document)->Unit(benchmark::kMillisecond);

void BM_extract_colours_random_16M(benchmark::State& state) {
  scan_colours(state, random_bytes(16 << 20));
}
BENCHMARK(BM_extract_colours_random_16M)->Unit(benchmark::kMillisecond);

}  // namespace
