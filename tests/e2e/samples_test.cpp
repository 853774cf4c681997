// The committed samples/ folder holds exactly what the generator writes now.

#include "support/samples.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace tvtest {
namespace {

TEST(Samples, CommittedFilesEqualTheGenerator) {
  const std::filesystem::path folder = std::filesystem::path(TARNVALE_SOURCE_DIR) / "samples";
  const char* const fix = "rebuild them with: cmake --build --preset dev --target samples";
  std::set<std::string> expected;
  for (const SampleFile& sample : sample_files()) {
    SCOPED_TRACE(sample.name);
    expected.insert(sample.name);
    std::ifstream in(folder / sample.name, std::ios::binary);
    // A missing file ends the test here, so the search for leftover files below runs only when all
    // are present.
    ASSERT_TRUE(in) << "samples/" << sample.name << " is missing; " << fix;
    // The extra parentheses keep this from being parsed as a function declaration.
    const ByteVec committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Comparing inside EXPECT_TRUE prints the message instead of two long byte lists.
    EXPECT_TRUE(committed == sample.bytes) << "samples/" << sample.name << " differs; " << fix;
  }
  // This is the opposite direction: a file left behind by a removed or renamed sample fails here.
  // Subfolders count as entries too.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_TRUE(expected.count(entry.path().filename().string()))
        << "samples/ holds " << entry.path().filename() << ", which the generator no longer writes";
  }
}

TEST(Samples, EachIsSmall) {
  for (const SampleFile& sample : sample_files()) {
    SCOPED_TRACE(sample.name);
    // Both bounds are strict, so 101 to 307199 bytes pass.
    EXPECT_GT(sample.bytes.size(), 100u);
    EXPECT_LT(sample.bytes.size(), 300u * 1024);
  }
}

}  // namespace
}  // namespace tvtest
