/*
 * Checks how an AppHandle built from the environment derives its folders from XDG_DATA_HOME and
 * HOME. Each case sets both variables through ScopedEnv, builds the handle while they are in
 * force, and lets the destructors restore the old values before the next case.
 */
#include "desktop/app_handle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "desktop/app_handle.h"  // twice: the include guard holds

namespace tarnvale_gui {
namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string because the pointer from getenv may not survive the
    // setenv or unsetenv that follows.
    if (const char* old = std::getenv(name)) old_ = old;
    // Null means unset, which is a different case from an empty value.
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AppHandle, DataFolderFollowsTheXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;  // null: no folder
  };
  // An empty or relative XDG_DATA_HOME counts as unset and HOME takes over; a relative HOME is no
  // use either.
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
