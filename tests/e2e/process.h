#ifndef TARNVALE_TESTS_E2E_PROCESS_H_
#define TARNVALE_TESTS_E2E_PROCESS_H_

// Starting programs without a shell: the real tarnvale-gui, and the outside
// tools the tests compare against.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tvtest {

struct ProcessResult {
  // The exit code; 128 + the signal when a signal ended it; 127 when the
  // program could not be started.
  int code = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

struct ProcessOptions {
  std::filesystem::path cwd;                                    // empty: the test's own
  std::optional<unsigned long> file_size_limit = std::nullopt;  // bytes a file may grow to
  std::optional<int> stdout_fd = std::nullopt;  // standard output in place of the capture
  // Where standard output and error are caught; empty: the test temp folder.
  std::filesystem::path capture_dir = {};
};

// Runs `argv` (argv[0] looked up on the PATH) and waits for it, with this
// process's environment and the "NAME=value" entries of `environment` in
// place of any of the same name.
ProcessResult run_program(const std::vector<std::string>& argv, const ProcessOptions& options = {},
                          const std::vector<std::string>& environment = {});

// Runs tarnvale-gui with `args`.
ProcessResult run_gui(const std::vector<std::string>& args, const ProcessOptions& options = {});

}  // namespace tvtest

#endif  // TARNVALE_TESTS_E2E_PROCESS_H_
