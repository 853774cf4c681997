/*
 * Checks how AppHandle derives its folders from the environment. An absolute XDG_DATA_HOME wins,
 * otherwise the data folder lies under HOME, and the working folder is placed inside it. A
 * relative path counts as unset, and when neither variable is usable both folder calls fail.
 */
#include "desktop/platform/app_handle.h"

#include <gtest/gtest.h>

#include "desktop/platform/app_handle.h"  // twice: the include guard holds
#include "desktop/shell_support.h"

namespace tarnvale_gui {
namespace {

using tvtest::ScopedEnv;

TEST(AppHandle, DataFolderFollowsTheXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;  // null: no folder
  };
  const Case cases[] = {
      {"/data/xdg", "/home/u", "/data/xdg/com.pellimore.tarnvale"},
      {nullptr, "/home/u", "/home/u/.local/share/com.pellimore.tarnvale"},
      {"", "/home/u", "/home/u/.local/share/com.pellimore.tarnvale"},
      {"relative/data", "/home/u", "/home/u/.local/share/com.pellimore.tarnvale"},
      {nullptr, nullptr, nullptr},
      {"relative", "also-relative", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    // Both variables have to be in place before from_environment is called, and they stay so until
    // the end of this pass.
    const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    const ScopedEnv home("HOME", c.home);
    const AppHandle app = AppHandle::from_environment();
    if (c.expected == nullptr) {
      EXPECT_FALSE(app.app_data_dir().ok());
      EXPECT_FALSE(app.working_folder().ok());
    } else {
      ASSERT_TRUE(app.app_data_dir().ok());
      EXPECT_EQ(app.app_data_dir().value(), c.expected);
      EXPECT_EQ(app.working_folder().value(), std::string(c.expected) + "/preview-staging");
    }
    EXPECT_EQ(app.opener(), "xdg-open");
  }
}

}  // namespace
}  // namespace tarnvale_gui
