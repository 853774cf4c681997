/*
 * Forks a child that gives up root if it has it, does the work and sends one text back through a
 * pipe. The first line of that text, "ran" or "skip", tells the parent which field of the answer
 * the rest belongs in. If the pipe, the fork or the child fails, the answer keeps both fields
 * unset.
 */
#include "support/ordinary_user.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tvtest {
namespace {

std::string access_words(int access) {
  if (access == R_OK) return "read";
  if (access == W_OK) return "write to";
  if (access == X_OK) return "search or run";
  return "reach";
}

// In the child: "ran" and the work's answer, or "skip" and why, on the
// lines after it.
std::string answer_in_child(const std::function<std::string()>& work, const ChildSetup& setup) {
  // Groups go first and the user last: once setuid has dropped root, the process may no longer
  // change its groups.
  if (::geteuid() == 0 &&
      (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
    const std::string why = std::strerror(errno);
    return "skip\nrunning as root, and the user nobody (65534) cannot be taken on here: " + why;
  }
  if (!setup.cwd.empty() && ::chdir(setup.cwd.c_str()) != 0) {
    return "skip\nthe test folder " + setup.cwd.string() +
           " cannot be reached as an ordinary user: " + std::strerror(errno);
  }
  if (!setup.refused.empty() && ::access(setup.refused.c_str(), setup.refused_access) == 0) {
    return "skip\nthis user may still " + access_words(setup.refused_access) + " " +
           setup.refused.string() + " though its permission bits say no, so they stop no one here";
  }
  return "ran\n" + work();
}

}  // namespace

std::filesystem::path ordinary_user_temp_base() { return std::filesystem::temp_directory_path(); }

ChildAnswer run_as_ordinary_user(const std::function<std::string()>& work,
                                 const ChildSetup& setup) {
  ChildAnswer answer;
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) return answer;
  const ::pid_t pid = ::fork();
  if (pid < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return answer;
  }
  if (pid == 0) {
    const std::string text = answer_in_child(work, setup);
    const bool sent =
        ::write(ends[1], text.data(), text.size()) == static_cast<::ssize_t>(text.size());
    ::_exit(sent ? 0 : 1);  // no test teardown in the child
  }
  ::close(ends[1]);
  std::string text;
  char buffer[4096];
  ::ssize_t n = 0;
  // The loop ends when no write end is left open, hence the parent's own close above. Reading
  // before waiting matters too: a child with more to say than the pipe holds would otherwise block
  // while the parent waits for it.
  while ((n = ::read(ends[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(ends[0]);
  int status = 0;
  ::pid_t waited = 0;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return answer;
  const std::size_t line_end = text.find('\n');
  const std::string kind = text.substr(0, line_end);
  // Only the first line break splits: "ran\na\nb" answers "a\nb".
  const std::string rest = line_end == std::string::npos ? "" : text.substr(line_end + 1);
  if (kind == "skip") {
    answer.skipped = rest;
  } else if (kind == "ran") {
    answer.text = rest;
  }
  return answer;
}

}  // namespace tvtest
