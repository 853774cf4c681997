#include "zipw/crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "support/zip_reader.h"

namespace {

// The CRC works on eight bytes at a time and then byte by byte: every
// length and starting offset around that stride must agree with the
// byte-at-a-time reference.
TEST(Crc32, AgreesWithTheByteAtATimeReferenceAtEveryLengthAndOffset) {
  std::vector<std::uint8_t> data(4096 + 80);
  for (std::size_t i = 0; i < data.size(); ++i) {
    data[i] = static_cast<std::uint8_t>((i * 131 + 7) ^ (i >> 5));
  }
  const std::span<const std::uint8_t> all(data);
  const std::size_t lengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 4096 + 71};
  for (std::size_t offset = 0; offset < 8; ++offset) {
    for (const std::size_t length : lengths) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << ", length " << length);
      const std::span<const std::uint8_t> slice = all.subspan(offset, length);
      EXPECT_EQ(tarnvale::zipw::crc32(slice),
                tvtest::reference_crc32(std::vector<std::uint8_t>(slice.begin(), slice.end())));
    }
  }
}

}  // namespace
