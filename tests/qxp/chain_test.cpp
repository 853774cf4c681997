#include "qxp/chain.h"

#include <gtest/gtest.h>

#include "qxp/chain.h"
#include "support/qxp_file.h"

namespace tarnvale::qxp::chain {
namespace {

using tvtest::ByteVec;
using tvtest::QxpFile;
using ChainRun = tvtest::Run;  // testing::Test has a Run() of its own

ByteVec pattern(std::size_t n, std::uint8_t seed) {
  ByteVec v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(seed + i * 7);
  return v;
}

ByteVec slice(const ByteVec& v, std::size_t from, std::size_t to) {
  return ByteVec(v.begin() + static_cast<std::ptrdiff_t>(from),
                 v.begin() + static_cast<std::ptrdiff_t>(to));
}

TEST(Chain, EmptyResults) {
  QxpFile f({});
  f.block(4);
  const ByteVec file = f.take();  // 4 whole blocks
  EXPECT_TRUE(chain(file, 0, true).empty());
  EXPECT_TRUE(chain(file, 6, true).empty());  // beyond floor(len / 256) + 1
  EXPECT_TRUE(chain(file, 5, true).empty());  // the limit block itself holds no whole block
  EXPECT_TRUE(chain({}, 1, true).empty());

  ByteVec short_file(700, 0);  // blocks 1-2 usable, 512-699 a partial block
  EXPECT_TRUE(chain(short_file, 3, true).empty());
}

TEST(Chain, FollowsSingleAndMultiRunsInBothByteOrders) {
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "MM" : "II");
    tvtest::HeaderModel h;
    h.big_endian = big;
    QxpFile f(h);
    // Block 3 (single) -> link -5 -> run of blocks 5-6 -> link 9 (single) -> end.
    const ByteVec payload = pattern(252 + 506 + 252, 1);
    f.write_chain({ChainRun{3, 1, false}, ChainRun{5, 2, true}, ChainRun{9, 1, false}}, payload);
    const ByteVec file = f.take();
    ASSERT_EQ(file[4 * 256 + (big ? 1 : 0)], 2);  // block count word of block 5
    EXPECT_EQ(chain(file, 3, big), payload);
  }
}

TEST(Chain, WorkedMultiRunExample) {
  // A link of -5 at the end of block 3 with 0x00 0x02 at the start of block 5.
  ByteVec file(8 * 256, 0);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i % 251 + 1);
  auto put_link = [&](std::size_t block, std::int32_t link) {
    const auto v = static_cast<std::uint32_t>(link);
    const std::size_t at = block * 256 - 4;
    for (int i = 0; i < 4; ++i)
      file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  put_link(3, -5);
  file[4 * 256] = 0x00;
  file[4 * 256 + 1] = 0x02;
  put_link(6, 8);
  put_link(8, 0);
  ByteVec expected = slice(file, 512, 512 + 252);
  const ByteVec run = slice(file, 1024 + 2, 1024 + 508);
  expected.insert(expected.end(), run.begin(), run.end());
  const ByteVec last = slice(file, 7 * 256, 7 * 256 + 252);
  expected.insert(expected.end(), last.begin(), last.end());
  EXPECT_EQ(chain(file, 3, true), expected);
}

TEST(Chain, DamagedChainsKeepWhatWasGathered) {
  struct Case {
    const char* name;
    std::vector<ChainRun> runs;
    std::int32_t end_link;
    std::size_t file_blocks;  // the file is cut to this many blocks (0: as written)
    std::size_t expected_bytes;
  };
  const Case cases[] = {
      {"a block linking to itself", {ChainRun{3, 1, false}}, 3, 0, 252},
      {"a loop back to the start", {ChainRun{3, 1, false}, ChainRun{4, 1, false}}, 3, 0, 504},
      {"a link past the file", {ChainRun{3, 1, false}}, 99, 0, 252},
      {"a negative link past the file", {ChainRun{3, 1, false}}, -99, 0, 252},
      // Count 4 but only blocks 5 and 6 exist: bytes 2-507, link from block 6.
      {"a multi run past the end", {ChainRun{3, 1, false}, ChainRun{5, 4, true}}, 0, 6, 252 + 506},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QxpFile f({});
    f.block(6);
    f.write_chain(c.runs, pattern(4000, 3), c.end_link);
    ByteVec file = f.take();
    if (c.file_blocks != 0) file.resize(c.file_blocks * 256);
    EXPECT_EQ(chain(file, 3, true).size(), c.expected_bytes);
  }
}

TEST(Chain, MultiRunIntoAVisitedBlockIsCutBeforeIt) {
  // Block 5 links to the run of blocks 3-5; block 5 was read already, so the
  // run gives bytes 2-507 of blocks 3-4 (their last four bytes count as a link).
  QxpFile f({});
  f.block(6);
  f.write_chain({ChainRun{5, 1, false}}, pattern(252, 5), -3);
  f.put_u16(2 * 256, 3);
  const ByteVec file = f.take();
  ByteVec expected = slice(file, 4 * 256, 4 * 256 + 252);
  const ByteVec run = slice(file, 2 * 256 + 2, 2 * 256 + 508);
  expected.insert(expected.end(), run.begin(), run.end());
  EXPECT_EQ(chain(file, 5, true), expected);
}

TEST(Chain, NeverReadsPastTheFile) {
  QxpFile f({});
  f.write_chain({ChainRun{3, 1, false}, ChainRun{4, 3, true}, ChainRun{8, 1, false}},
                pattern(1200, 9));
  const ByteVec whole = f.take();
  for (std::size_t len = 0; len <= whole.size(); ++len) {
    const ByteVec cut = slice(whole, 0, len);
    const ByteVec out = chain(cut, 3, true);
    EXPECT_LE(out.size(), len);
  }
}

TEST(ChainWithin, GivesUpOnceThePayloadWouldPassTheLimit) {
  // 252 bytes from block 3, then the 506 of the run of blocks 5-6: 758.
  QxpFile f({});
  const ByteVec payload = pattern(758, 4);
  f.write_chain({ChainRun{3, 1, false}, ChainRun{5, 2, true}}, payload);
  const ByteVec file = f.take();
  struct Case {
    std::size_t max_bytes;
    bool present;
  };
  for (const Case c : {Case{758, true}, Case{10000, true}, Case{757, false}, Case{252, false},
                       Case{251, false}, Case{0, false}}) {
    SCOPED_TRACE(c.max_bytes);
    const auto got = chain_within(file, 3, true, c.max_bytes);
    EXPECT_EQ(got.has_value(), c.present);
    if (got) {
      EXPECT_EQ(*got, payload);
    }
  }
  // An empty chain fits any limit.
  EXPECT_EQ(chain_within(file, 0, true, 0), ByteVec());
}

}  // namespace
}  // namespace tarnvale::qxp::chain
