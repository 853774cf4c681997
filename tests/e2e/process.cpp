/*
 * Runs a program as a child process and returns its exit code with what it wrote to standard
 * output and error. The parent names two capture files and builds the arguments and environment,
 * the child redirects itself into those files and executes the program, and the parent waits
 * before reading and removing them. run_gui only puts the program's path in front of the
 * arguments.
 */
#include "e2e/process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>

namespace tvtest {
namespace {

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files for the child's standard output and error, beside the test's temp
// folders unless `dir` is given; pipes would need a reader loop for little
// gain.
std::filesystem::path capture_path(std::filesystem::path dir, const char* stream) {
  // The process id keeps parallel test processes apart and the counter separates files within one:
  // process 4711 gets "4711-0.out", then "4711-1.err".
  static int counter = 0;
  if (dir.empty()) dir = std::filesystem::path(TARNVALE_TEST_TMP) / "captures";
  std::filesystem::create_directories(dir);
  return dir / (std::to_string(::getpid()) + "-" + std::to_string(counter++) + "." + stream);
}

}  // namespace

ProcessResult run_program(const std::vector<std::string>& argv, const ProcessOptions& options,
                          const std::vector<std::string>& environment) {
  const std::filesystem::path out_path = capture_path(options.capture_dir, "out");
  const std::filesystem::path err_path = capture_path(options.capture_dir, "err");
  // Everything the child needs is prepared before the fork.
  std::vector<char*> c_argv;
  for (const std::string& a : argv) c_argv.push_back(const_cast<char*>(a.c_str()));
  c_argv.push_back(nullptr);
  const std::string cwd = options.cwd.string();
  const std::string out_name = out_path.string();
  const std::string err_name = err_path.string();
  std::vector<std::string> env_entries;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    // The '=' stays in the name, so replacing "PATH=" does not also drop "PATHEXT=".
    const std::string name = entry.substr(0, entry.find('=') + 1);
    const bool replaced = std::any_of(environment.begin(), environment.end(),
                                      [&](const std::string& x) { return x.starts_with(name); });
    if (!replaced) env_entries.push_back(entry);
  }
  env_entries.insert(env_entries.end(), environment.begin(), environment.end());
  std::vector<char*> c_env;
  for (const std::string& e : env_entries) c_env.push_back(const_cast<char*>(e.c_str()));
  c_env.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) return {};
  if (pid == 0) {
    // Opened before chdir, so a relative capture folder means the same place to the child and to
    // the parent that reads it.
    const int out_fd = ::open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = ::open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // With a descriptor supplied by the caller, the capture file stays empty and so does
    // result.out.
    const int given_out = options.stdout_fd.value_or(out_fd);
    if (out_fd < 0 || err_fd < 0 || ::dup2(given_out, 1) < 0 || ::dup2(err_fd, 2) < 0) ::_exit(127);
    ::close(out_fd);
    ::close(err_fd);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(127);
    if (options.file_size_limit) {
      // Past the limit a write fails with EFBIG instead of ending the process.
      std::signal(SIGXFSZ, SIG_IGN);
      // The limit and the ignored signal both survive exec, so they hold for the program itself.
      const rlimit limit{*options.file_size_limit, *options.file_size_limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    }
    ::execvpe(c_argv[0], c_argv.data(), c_env.data());
    ::_exit(127);
  }
  int status = 0;
  pid_t waited = 0;
  // A signal handled in the parent can interrupt the wait, which is then repeated.
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  ProcessResult result;
  if (waited < 0) return result;
  if (WIFEXITED(status)) result.code = WEXITSTATUS(status);
  // As in a shell, death by signal maps above 128: SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) result.code = 128 + WTERMSIG(status);
  result.out = slurp(out_path);
  result.err = slurp(err_path);
  // With an error code passed, a failed removal does not throw and the result is still returned.
  std::error_code ec;
  std::filesystem::remove(out_path, ec);
  std::filesystem::remove(err_path, ec);
  return result;
}

ProcessResult run_gui(const std::vector<std::string>& args, const ProcessOptions& options) {
  std::vector<std::string> argv{TARNVALE_GUI};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, options);
}

}  // namespace tvtest
