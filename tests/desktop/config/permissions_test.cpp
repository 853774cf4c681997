/*
 * Checks the table of default grants and the functions that answer questions about commands and
 * windows. The first test pins the shape of the table, the second asks is_granted about single
 * calls by command, window label and whether the content is local, and the third tries
 * glob_matches on patterns that the table itself does not use.
 */
#include "desktop/config/permissions.h"

#include <gtest/gtest.h>

#include <set>

#include "desktop/config/permissions.h"  // twice: the include guard holds

namespace tarnvale_gui {
namespace {

TEST(Grants, NinetyFiveCommandsForTheMainWindowOnly) {
  const auto grants = default_grants();
  std::set<std::string> all;
  std::size_t count = 0;
  for (const GrantSet& set : grants) {
    EXPECT_EQ(set.window_pattern, "main");
    EXPECT_TRUE(set.local_only);
    // The sum counts a repeated command each time while the set keeps it once: with one repeat
    // among 95 entries, count would still be 95 but all.size() would be 94.
    count += set.commands.size();
    all.insert(set.commands.begin(), set.commands.end());
  }
  EXPECT_EQ(count, 95u);
  EXPECT_EQ(all.size(), 95u);  // no command granted twice
}

TEST(Grants, ACommandRunsOnlyWhenGrantedToMainWithLocalContent) {
  const auto grants = default_grants();
  struct Case {
    const char* command;
    const char* label;
    bool local;
    bool granted;
  };
  // Refused rows mostly differ from a granted one in a single respect, so a failure points at its
  // cause. Names and labels compare exactly: "Main" and a command with a trailing space are both
  // refused.
  const Case cases[] = {
      {"plugin:dialog|open", "main", true, true},
      {"plugin:dialog|save", "main", true, true},
      {"plugin:event|listen", "main", true, true},
      {"plugin:window|internal_toggle_maximize", "main", true, true},
      {"plugin:window|title", "main", true, true},
      {"plugin:dialog|open", "main", false, false},  // remote content
      {"plugin:dialog|open", "mainx", true, false},  // another window
      {"plugin:dialog|open", "Main", true, false},
      {"plugin:window|set_title", "main", true, false},  // changes the window
      {"plugin:window|set_size", "main", true, false},
      {"plugin:window|close", "main", true, false},
      {"plugin:shell|open", "main", true, false},  // no such service granted
      {"plugin:dialog|ask", "main", true, false},
      {"plugin:dialog|open ", "main", true, false},
      {"run_delvik", "main", true, false},  // page commands are not in the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.label);
    EXPECT_EQ(is_granted(grants, c.command, c.label, c.local), c.granted);
  }
}

TEST(Grants, LabelGlobs) {
  struct Case {
    const char* pattern;
    const char* label;
    bool match;
  };
  // A pattern has to cover the whole label, so "main" does not match "main2". In "ma*n*" the stars
  // can take "i" and "tain" to make up "maintain".
  const Case cases[] = {
      {"main", "main", true}, {"main", "main2", false}, {"main", "", false},
      {"m*", "main", true},   {"*", "", true},          {"m?in", "main", true},
      {"*n", "main", true},   {"*x*", "main", false},   {"ma*n*", "maintain", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.label);
    EXPECT_EQ(glob_matches(c.pattern, c.label), c.match);
  }
}

}  // namespace
}  // namespace tarnvale_gui
