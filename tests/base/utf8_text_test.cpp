/*
 * Checks lossy decoding, validity, character counting and white-space trimming against byte
 * strings written as escapes, so the results do not depend on the encoding of the source text.
 */
#include "base/utf8_text.h"

#include <gtest/gtest.h>

#include "base/utf8_text.h"  // twice: the include guard holds

namespace tarnvale {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8Lossy, OneReplacementPerMaximalIllFormedSubsequence) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // A sequence cut short gives one U+FFFD for all its good leading bytes, as E2 80 before "a".
  // Where the second byte is already impossible after the lead, as in ED A0 80, each byte gets its
  // own.
  const Case cases[] = {
      {"well-formed up to four bytes", "a\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80",
       "a\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80"},
      {"truncated three-byte sequence",
       "\xE2\x80"
       "a",
       kFffd + "a"},
      {"lone continuation bytes", "\x80\xBF", kFffd + kFffd},
      {"overlong two-byte form", "\xC0\xAF", kFffd + kFffd},
      {"overlong three-byte form", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
      {"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
      {"truncated at the end", "a\xF0\x9F\x98", "a" + kFffd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8_lossy(c.in), c.out);
    EXPECT_EQ(is_valid_utf8(c.in), c.in == c.out);
  }
}

TEST(Utf8Text, CountsCharactersAndTrimsUnicodeWhiteSpace) {
  EXPECT_EQ(count_chars("a\n\xC3\xA9\xF0\x9F\x98\x80"), 4u);
  // U+3000 and a tab go from the front, U+0085 and U+202F from the back; the inner space stays.
  EXPECT_EQ(trim_white_space("\xE3\x80\x80\t a b\xC2\x85\xE2\x80\xAF"), "a b");
  EXPECT_EQ(trim_white_space("\xC2\xA0 \n"), "");
  EXPECT_EQ(trim_white_space("\xE2\x80\x8B"
                             "x"),
            "\xE2\x80\x8B"
            "x");  // U+200B is not White_Space
}

}  // namespace
}  // namespace tarnvale
