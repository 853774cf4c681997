/*
 * Pins down how numbers and text are turned into XML text. n() is checked for rounding to four
 * decimals, for trimming and for values that aren't finite. esc() is checked in two modes: by
 * default it drops or replaces what XML can't hold, and with Unfit::keep it changes the five
 * markup characters alone. append_esc() has to agree with it in the second mode.
 */
#include "idml/xml_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "idml/xml_text.h"  // twice: the include guard holds

namespace tarnvale::idml {
namespace {

TEST(NumberText, FourDecimalsTrimmed) {
  struct Case {
    const char* name;
    double value;
    const char* text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // An exact tie goes to the even last digit: 0.03125 lies midway between 0.0312 and 0.0313 and
  // gives 0.0312. 0.00015 looks like a tie that would give 0.0002, but its double is slightly
  // smaller, so 0.0001 is right. The sign survives rounding to zero.
  const Case cases[] = {
      {"12.5", 12.5, "12.5"},
      {"612", 612, "612"},
      {"zero", 0, "0"},
      {"one third", 1.0 / 3, "0.3333"},
      {"two thirds", 2.0 / 3, "0.6667"},
      {"exact tie goes to even", 0.03125, "0.0312"},
      {"exact tie goes to even, upwards", 0.09375, "0.0938"},
      {"negative whole", -396, "-396"},
      {"below the last digit", 0.00004, "0"},
      {"negative, below the last digit", -0.00004, "-0"},
      {"negative zero", -0.0, "-0"},
      {"NaN", std::nan(""), "0"},
      {"negative NaN", -std::nan(""), "0"},
      {"infinity", inf, "0"},
      {"negative infinity", -inf, "0"},
      {"large, never exponent form", 1e21, "1000000000000000000000"},
      {"tiny", 1e-300, "0"},
      {"rounds up into the units", 0.99996, "1"},
      {"0.1 is a little above its decimal", 0.1, "0.1"},
      // Decided by the exact double, not by its shortest decimal form.
      {"1.00005 is stored just above the tie", 1.00005, "1.0001"},
      {"2.00005 is stored just below the tie", 2.00005, "2"},
      {"0.00015 is stored just below the tie", 0.00015, "0.0001"},
      {"trailing zeros inside", 100.25, "100.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(n(c.value), c.text);
  }
}

TEST(XmlEscape, EntitiesKeptAndDroppedCharacters) {
  struct Case {
    const char* name;
    std::string text;
    std::string escaped;
  };
  // Malformed bytes each become U+FFFD, so the three bytes of an encoded surrogate give three. The
  // literals are split because a hex escape takes in every hex digit after it: "\x01e" would be a
  // single escape. The NUL is added as a char, since a string built from a literal ends at the
  // first NUL.
  const Case cases[] = {
      {"markup characters", "a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
      {"an entity is escaped again", "&amp;", "&amp;amp;"},
      {"tab kept, other C0 dropped",
       std::string("a\tb\nc\rd\x01"
                   "e\x1f"
                   "f") +
           '\0' + "g",
       "a\tbcdefg"},
      {"DEL and C1 dropped",
       "a\x7f"
       "b\xc2\x80"
       "c\xc2\x9f"
       "d",
       "abcd"},
      {"first character past C1 kept", "\xc2\xa0", "\xc2\xa0"},
      {"UTF-8 kept as it is", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"noncharacters XML cannot hold",
       "a\xef\xbf\xbe"
       "b\xef\xbf\xbf"
       "c",
       "abc"},
      {"bytes that are not UTF-8",
       "a\xff"
       "b\xc3",
       "a\xef\xbf\xbd"
       "b\xef\xbf\xbd"},
      {"encoded surrogate", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(esc(c.text), c.escaped);
  }
}

TEST(XmlEscape, KeepingWhatXmlCannotHoldReplacesOnlyMarkup) {
  struct Case {
    const char* name;
    std::string text;
    std::string escaped;
  };
  // If the ampersand were replaced last, the one in a freshly written entity would be escaped
  // again.
  const Case cases[] = {
      {"five entities, ampersand first", "a&b<c>d\"e'f&amp;",
       "a&amp;b&lt;c&gt;d&quot;e&apos;f&amp;amp;"},
      {"C0, DEL and C1 kept", std::string("a\x01\t\x7f\xc2\x80") + '\0' + "<",
       std::string("a\x01\t\x7f\xc2\x80") + '\0' + "&lt;"},
      {"noncharacters kept", "\xef\xbf\xbe\xef\xbf\xbf", "\xef\xbf\xbe\xef\xbf\xbf"},
      {"bytes that are not UTF-8 kept", "a\xff>\xc3", "a\xff&gt;\xc3"},
      {"UTF-8 kept", "Caf\xc3\xa9 \xe2\x80\x94", "Caf\xc3\xa9 \xe2\x80\x94"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(esc(c.text, Unfit::keep), c.escaped);
    // Starts non-empty to show that append_esc() adds to the string and keeps what was there.
    std::string out = "x";
    append_esc(out, c.text, Unfit::keep);
    EXPECT_EQ(out, "x" + c.escaped);
  }
}

}  // namespace
}  // namespace tarnvale::idml
