// Following block chains: long chains of single blocks and of multi-block
// runs, and the short chains of stories and pictures in a large file, where
// setting up the visited set could cost more than the copy.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "qxp/chain.h"
#include "support/picture_chain.h"
#include "support/qxp_file.h"

namespace {

using tvtest::ByteVec;

struct ChainFile {
  ByteVec file;
  std::uint32_t start = 0;
  std::size_t payload = 0;
};

ChainFile make_chain_file(std::size_t payload_bytes, bool multi_block, std::size_t file_bytes) {
  tvtest::HeaderModel header;
  tvtest::QxpFile file(header);
  tvtest::PictureModel picture;
  picture.length = payload_bytes;
  ChainFile out;
  out.start = tvtest::add_chain(file, tvtest::picture_stream(picture), multi_block);
  out.payload = payload_bytes;
  if (file.bytes().size() < file_bytes) {
    file.block(static_cast<std::uint32_t>(file_bytes / tvtest::kBlockSize));
  }
  out.file = file.take();
  return out;
}

void run_chain(benchmark::State& state, const ChainFile& c) {
  for (auto _ : state) {
    std::vector<std::uint8_t> joined = tarnvale::qxp::chain::chain(c.file, c.start, true);
    benchmark::DoNotOptimize(joined.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(c.payload));
}

// One chain of single blocks, each with its link: the worst layout.
void BM_chain_single_blocks(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  run_chain(state, make_chain_file(bytes, false, 0));
}
BENCHMARK(BM_chain_single_blocks)->Arg(64 << 10)->Arg(4 << 20);

// A single block, then one multi-block run: how pictures are stored.
void BM_chain_multi_block_run(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  run_chain(state, make_chain_file(bytes, true, 0));
}
BENCHMARK(BM_chain_multi_block_run)->Arg(64 << 10)->Arg(4 << 20);

// An 80 KiB picture chain in a 100 MiB file: a large document follows
// thousands of these.
void BM_chain_short_in_large_file(benchmark::State& state) {
  run_chain(state, make_chain_file(80 << 10, true, std::size_t{100} << 20));
}
BENCHMARK(BM_chain_short_in_large_file);

}  // namespace
