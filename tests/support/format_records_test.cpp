#include "support/format_records.h"

#include <gtest/gtest.h>

namespace tvtest {
namespace {

// The 3.1/3.3 table has no reader in these tests yet, so its layout is
// checked against hand-placed bytes.
TEST(FormatRecords, CharFormatRecordV3Layout) {
  const ByteVec rec = char_format_record_v3(true, {{0x0102, 0x0003, 12.5, 7}, {9, 0, 1, 0xAB}});
  ASSERT_EQ(rec.size(), 4u + 2 + 2 * 46);
  EXPECT_EQ(rec[3], 94);  // body length
  const std::size_t e0 = 4 + 2;
  const std::size_t e1 = e0 + 46;
  const ByteVec first(rec.begin() + e0, rec.begin() + e0 + 13);
  EXPECT_EQ(first, (ByteVec{0x01, 0x02, 0x00, 0x03, 0x00, 0x0C, 0x80, 0x00, 0, 0, 0, 0, 7}));
  EXPECT_EQ(rec[e1 + 1], 9);
  EXPECT_EQ(rec[e1 + 12], 0xAB);

  const ByteVec le = char_format_record_v3(false, {{0x0102, 0x0003, 12.5, 7}});
  const ByteVec first_le(le.begin() + e0, le.begin() + e0 + 13);
  EXPECT_EQ(first_le, (ByteVec{0x02, 0x01, 0x03, 0x00, 0x00, 0x80, 0x0C, 0x00, 0, 0, 0, 0, 7}));
}

}  // namespace
}  // namespace tvtest
