/*
 * Tests how a file's first 512 bytes become a header or an error. Files are built from a
 * HeaderModel, then cut, padded or altered in single bytes. The signature gives the byte order,
 * which is needed to read the version word, and the version in turn decides where seed and step
 * are read and how the layout flag is judged.
 */
#include "qxp/header.h"

#include <gtest/gtest.h>

#include "qxp/header.h"  // twice: the include guard holds
#include "support/qxp_file.h"

namespace tarnvale::qxp {
namespace {

using tvtest::ByteVec;
using tvtest::HeaderModel;

// Resizing cuts the header or pads it with zeros to len. The default flag 0xFF passes the layout
// check in every version that looks at it here.
ByteVec file_with(bool big_endian, std::uint16_t word, std::size_t len, std::uint8_t flag = 0xFF) {
  HeaderModel h;
  h.big_endian = big_endian;
  h.version_word = word;
  h.layout_flag = flag;
  ByteVec bytes = tvtest::header_blocks(h);
  bytes.resize(len, 0);
  return bytes;
}

// When a file has several faults, the first check to fail names the error. Seven bytes are too few
// even for the signature check; at nine bytes a wrong signature is reported ahead of the length;
// and 400 bytes of version 8 are too short before the version is looked at.
TEST(ParseHeader, ChecksRunInOrder) {
  struct Case {
    const char* name;
    ByteVec bytes;
    // Holds either a HeaderError or a QxpVersion code, as both are reported through the same
    // field.
    std::uint16_t kind;
  };
  ByteVec wrong_sig = file_with(true, 0x41, 9);
  wrong_sig[3] = 'I';
  ByteVec no_xpr = file_with(false, 0x41, 600);
  no_xpr[6] = 'Q';
  // The whole word is compared, not just its low byte: 0x43 is a known version, but 0x0143 is not.
  const Case cases[] = {
      {"seven bytes with a valid signature", file_with(true, 0x41, 7), HeaderError::kTooShort},
      {"nine bytes, signature MI", wrong_sig, HeaderError::kNotQuarkXPress},
      {"nine bytes, right signature", file_with(true, 0x41, 9), HeaderError::kTooShort},
      {"400 bytes of version 8", file_with(true, 0x2045, 400), HeaderError::kTooShort},
      {"letters other than XPR", no_xpr, HeaderError::kNotQuarkXPress},
      {"version word 0x40", file_with(true, 0x40, 512), QxpVersion::kUnknown},
      {"version 8", file_with(true, 0x2045, 512), QxpVersion::kV6OrNewer},
      {"0x41 read as 0x4100 in a Mac file", file_with(true, 0x4100, 512), QxpVersion::kUnknown},
      {"0x0143", file_with(false, 0x0143, 512), QxpVersion::kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HeaderResult r = parse_header(c.bytes);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, c.kind);
  }
}

TEST(ParseHeader, ByteOrderDecidesTheVersionWord) {
  ByteVec mac = file_with(true, 0x41, 512);
  ByteVec win = file_with(false, 0x41, 512);
  // Confirms the fixtures first: the same word 0x41 is stored as 00 41 and as 41 00, so equal
  // results below depend on the signature being honoured.
  EXPECT_EQ(mac[8], 0x00);
  EXPECT_EQ(mac[9], 0x41);
  EXPECT_EQ(win[8], 0x41);
  EXPECT_EQ(win[9], 0x00);
  ASSERT_TRUE(parse_header(mac).ok());
  ASSERT_TRUE(parse_header(win).ok());
  EXPECT_EQ(parse_header(mac)->version.code, QxpVersion::kV4);
  EXPECT_TRUE(parse_header(mac)->big_endian);
  EXPECT_FALSE(parse_header(win)->big_endian);
  EXPECT_EQ(parse_header(win)->version.code, QxpVersion::kV4);
}

TEST(ParseHeader, SeedAndStepComeFromTheVersionsOffsets) {
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "MM" : "II");
    // Every value has two different bytes, and seed differs from step, so a swapped byte order or
    // swapped fields would show.
    HeaderModel h3{big, 0x3F, 0xBEEF, 0x1234, 0xFF};
    HeaderModel h4{big, 0x41, 0xCAFE, 0x0107, 0xFF};
    const auto r3 = parse_header(tvtest::header_blocks(h3));
    const auto r4 = parse_header(tvtest::header_blocks(h4));
    ASSERT_TRUE(r3.ok());
    ASSERT_TRUE(r4.ok());
    EXPECT_EQ(r3->seed, 0xBEEF);
    EXPECT_EQ(r3->step, 0x1234);
    EXPECT_EQ(r4->seed, 0xCAFE);
    EXPECT_EQ(r4->step, 0x0107);
    EXPECT_EQ(r4->raw_version, 0x41);
  }
}

TEST(ParseHeader, LayoutFlag) {
  struct Case {
    bool big_endian;
    std::uint16_t word;
    std::uint8_t flag;
    bool layout_ok;
  };
  // For 0x3E the Windows file needs a nonzero flag and the Mac file passes with 0. For 0x3F the
  // Mac file passes with 0x80 and fails with 0x7F, while the Windows file passes with 0.
  const Case cases[] = {
      {false, 0x3E, 0x00, false}, {false, 0x3E, 0x01, true}, {true, 0x3E, 0x00, true},
      {true, 0x3F, 0x80, true},   {true, 0x3F, 0x7F, false}, {false, 0x3F, 0x00, true},
      {true, 0x39, 0x00, true},   {false, 0x41, 0x00, true}, {true, 0x42, 0x00, true},
  };
  for (const Case& c : cases) {
    // The flag is widened to int because a std::uint8_t would be streamed as a character.
    SCOPED_TRACE(testing::Message() << c.big_endian << " " << c.word << " " << int{c.flag});
    const auto r = parse_header(file_with(c.big_endian, c.word, 512, c.flag));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->layout_ok, c.layout_ok);
  }
}

TEST(QxpVersionLabel, CoversEveryCode) {
  struct Case {
    std::uint16_t word;
    std::uint16_t code;
    const char* label;
  };
  // Code 5 covers many releases, so label also needs the raw word to tell them apart. Words such
  // as 0x47 that have no release name get the general label.
  const Case cases[] = {
      {0x39, 0, "3.1"},        {0x3E, 1, "3.1"},        {0x3F, 2, "3.3"},
      {0x41, 3, "4.0-4.1"},    {0x42, 4, "5.0"},        {0x43, 5, "6"},
      {0x2044, 5, "7"},        {0x2045, 5, "8"},        {0x46, 5, "9"},
      {0x47, 5, "6-or-newer"}, {0x49, 5, "6-or-newer"}, {0x4A, 5, "10"},
      {0x4B, 5, "2015"},       {0x4F, 5, "2019"},       {0x3A, 6, "unknown"},
      {0x50, 6, "unknown"},    {0x4043, 6, "unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const QxpVersion v = version_from_word(c.word);
    EXPECT_EQ(v.code, c.code);
    EXPECT_EQ(QxpVersion::label(v.code, c.word), c.label);
  }
  // The code takes precedence over the word: 0x50 alone maps to unknown, but with code 5 it gets
  // the general label.
  EXPECT_EQ(QxpVersion::label(5, 0x0050), "6-or-newer");
}

}  // namespace
}  // namespace tarnvale::qxp
