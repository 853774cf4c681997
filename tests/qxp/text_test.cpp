/*
 * Compares decode_text with the platform's iconv for each of the 256 byte values, in both the Mac
 * and the Windows reading, then checks short sequences with fixed answers. expected_for settles
 * the bytes where the decoder follows its own rules and passes the rest to iconv_one, so the
 * expected text never comes from the decoder itself.
 */
#include "qxp/text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "qxp/text.h"

namespace tarnvale::qxp {
namespace {

// glibc's iconv as an independent oracle for one byte; empty when iconv has no
// character for it.
std::string iconv_one(const char* charset, std::uint8_t byte) {
  iconv_t cd = iconv_open("UTF-8", charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no iconv>";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inp = in;
  char* outp = out;
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out;
  const std::size_t r = iconv(cd, &inp, &in_left, &outp, &out_left);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return "";
  // iconv lowers out_left by what it writes: CP1252 0xE9 leaves 6 of 8 bytes, so two are returned.
  return std::string(out, sizeof out - out_left);
}

std::string expected_for(std::uint8_t b, bool mac) {
  if (b == 0x09) return "\t";
  if (b == 0x0D) return "\n";
  // Tab and CR must be matched above, or this range would drop them. A line feed does land here,
  // so 0D 0A decodes to a single "\n".
  if (b < 0x20 || b == 0x7F) return "";
  if (mac && b == 0xDB) return "\u20AC";
  if (mac && b == 0xF0) return "\uF8FF";
  // Apple's ROMAN.TXT maps 0xC6 to INCREMENT; glibc uses GREEK CAPITAL DELTA.
  if (mac && b == 0xC6) return "\u2206";
  return iconv_one(mac ? "MACINTOSH" : "CP1252", b);
}

TEST(DecodeText, AgreesWithIconvForEveryByte) {
  for (bool mac : {true, false}) {
    for (unsigned b = 0; b < 256; ++b) {
      SCOPED_TRACE(testing::Message() << (mac ? "mac " : "win ") << std::hex << b);
      const std::uint8_t byte = static_cast<std::uint8_t>(b);
      EXPECT_EQ(decode_text(std::vector<std::uint8_t>{byte}, mac), expected_for(byte, mac));
    }
  }
}

TEST(DecodeText, LineBreaksAndFixedCodePoints) {
  const std::vector<std::uint8_t> crlf = {0x41, 0x0D, 0x0A, 0x42};
  EXPECT_EQ(decode_text(crlf, true), "A\nB");
  EXPECT_EQ(decode_text(std::vector<std::uint8_t>{0xD5, 0xDB}, true), "\u2019\u20AC");
  EXPECT_EQ(decode_text(std::vector<std::uint8_t>{0x80, 0x81, 0xE9}, false), "\u20AC\u00E9");
  EXPECT_EQ(decode_text(std::vector<std::uint8_t>{0x00, 'a', 0x09, 0x7F}, false), "a\t");
}

}  // namespace
}  // namespace tarnvale::qxp
