// The stored ZIP writer: the CRC alone, one large entry (copy and CRC), and
// the many small parts of an IDML package.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zipw/crc32.h"
#include "zipw/zip_writer.h"

namespace {

// Reproducible filler: the step 7 is odd, so the sequence 3, 10, 17 and so on visits all 256 byte
// values before it repeats.
std::vector<std::uint8_t> pattern(std::size_t n) {
  std::vector<std::uint8_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0xFF);
  return out;
}

void BM_crc32(benchmark::State& state) {
  const auto data = pattern(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tarnvale::zipw::crc32(data));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_crc32)->Arg(4 << 10)->Arg(16 << 20);

// The data is prepared once outside the loop; each iteration then pays for a new writer, the
// entry, the finished archive and their release.
void BM_zip_one_entry(benchmark::State& state) {
  const auto data = pattern(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // `finish` is called on an rvalue and uses the writer up, so every iteration needs its own.
    tarnvale::zipw::ZipWriter zip;
    benchmark::DoNotOptimize(zip.add("Stories/Story_st1.xml", data));
    std::vector<std::uint8_t> archive = std::move(zip).finish();
    benchmark::DoNotOptimize(archive.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_zip_one_entry)->Arg(16 << 20);

// As a package: text parts of 10 KiB, one per spread and story.
void BM_zip_many_text_entries(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::string part(10 << 10, 'x');
  std::vector<std::string> names;
  // Names are built ahead of the loop to keep string formatting out of the measured time.
  for (std::size_t i = 0; i < count; ++i) names.push_back("Spreads/Spread_sp" + std::to_string(i));
  for (auto _ : state) {
    tarnvale::zipw::ZipWriter zip;
    for (const std::string& name : names) benchmark::DoNotOptimize(zip.add(name, part));
    std::vector<std::uint8_t> archive = std::move(zip).finish();
    benchmark::DoNotOptimize(archive.data());
  }
  // Only the payload counts, not names or ZIP records: 600 parts of 10,240 bytes are 6,144,000
  // bytes an iteration.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(count * part.size()));
}
BENCHMARK(BM_zip_many_text_entries)->Arg(600);

}  // namespace
