// Decoding story text into UTF-8, in both code pages.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>

#include "qxp/text.h"
#include "support/bench_text.h"

namespace {

// The text is built before the loop, so only decoding is timed, including the creation and release
// of each result. `bytes` merely views `raw`, which must stay alive and unchanged throughout.
void decode(benchmark::State& state, bool mac) {
  const std::string raw = tvbench::raw_story_text(static_cast<std::size_t>(state.range(0)), mac);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(raw.data()),
                                            raw.size());
  for (auto _ : state) {
    std::string text = tarnvale::qxp::decode_text(bytes, mac);
    benchmark::DoNotOptimize(text.data());
  }
  // Throughput counts the raw input bytes, not the UTF-8 output, whose length can differ.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(raw.size()));
}

void BM_decode_text_mac(benchmark::State& state) { decode(state, true); }
void BM_decode_text_windows(benchmark::State& state) { decode(state, false); }
BENCHMARK(BM_decode_text_mac)->Arg(200)->Arg(1 << 20);
BENCHMARK(BM_decode_text_windows)->Arg(200)->Arg(1 << 20);

}  // namespace
