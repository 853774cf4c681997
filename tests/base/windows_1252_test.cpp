#include "base/windows_1252.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "base/utf8_text.h"
#include "base/windows_1252.h"  // twice: the include guard holds

namespace tarnvale {
namespace {

// glibc's iconv as an independent oracle: the Windows-1252 byte of `c`, or
// nothing when iconv has none.
std::optional<std::uint8_t> iconv_byte(iconv_t cd, char32_t c) {
  std::string in;
  append_utf8(in, c);
  char out[4] = {};
  char* inp = in.data();
  char* outp = out;
  std::size_t in_left = in.size();
  std::size_t out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inp, &in_left, &outp, &out_left) == static_cast<std::size_t>(-1) ||
      sizeof out - out_left != 1) {
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(out[0]);
}

// The reader's tests check the decoding against iconv; here the other
// direction, over every character up to U+2FFF, and both ways back.
TEST(Windows1252, EncodesWhatItHoldsAndOnlyThat) {
  iconv_t cd = iconv_open("CP1252", "UTF-8");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (char32_t c = 0; c < 0x3000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c));
    const std::optional<std::uint8_t> byte = windows_1252_byte(c);
    EXPECT_EQ(byte, iconv_byte(cd, c));
    if (byte) {
      EXPECT_EQ(windows_1252_char(*byte), c);
    }
  }
  iconv_close(cd);
  for (const unsigned undefined : {0x81u, 0x8Du, 0x8Fu, 0x90u, 0x9Du}) {
    EXPECT_EQ(windows_1252_char(static_cast<std::uint8_t>(undefined)), 0u);
    EXPECT_FALSE(windows_1252_byte(undefined));
  }
}

}  // namespace
}  // namespace tarnvale
