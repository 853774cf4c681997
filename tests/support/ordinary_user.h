#ifndef TARNVALE_TESTS_SUPPORT_ORDINARY_USER_H_
#define TARNVALE_TESTS_SUPPORT_ORDINARY_USER_H_

// Tests of what permission bits keep a user from doing. Root passes them,
// so the work runs in a forked child that is an ordinary user.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tvtest {

// The user the child becomes when the tests run as root.
inline constexpr ::uid_t kNobody = 65534;

struct ChildSetup {
  std::filesystem::path cwd = {};      // the work's current folder; empty: the test's own
  std::filesystem::path refused = {};  // a path the user must be refused access to; empty: none
  int refused_access = 0;              // that access, as access() takes it (R_OK, W_OK, X_OK)
};

struct ChildAnswer {
  std::string skipped;              // why the work could not run; empty when it ran
  std::optional<std::string> text;  // the work's answer; none when the child gave none
};

// Where the folders of such work go: the system's temp folder, which every
// user can reach wherever the build lies (a checkout in a private home
// folder cannot be entered by nobody).
std::filesystem::path ordinary_user_temp_base();

// Runs `work` in a forked child as an ordinary user: nobody (65534, in group
// 65534 and no other) when this process is root, else the user it is. The
// child skips the work, and says why, when it cannot become that user,
// cannot enter `setup.cwd`, or may still access `setup.refused`: then the
// permission bits stop nobody here. The work runs outside the test
// framework, where a failed assertion would be lost: it asserts nothing
// and answers what the test then checks. A child that crashes answers
// nothing.
ChildAnswer run_as_ordinary_user(const std::function<std::string()>& work,
                                 const ChildSetup& setup = {});

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_ORDINARY_USER_H_
