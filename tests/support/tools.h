#ifndef TARNVALE_TESTS_SUPPORT_TOOLS_H_
#define TARNVALE_TESTS_SUPPORT_TOOLS_H_

// Running outside checkers (jing, unzip, python3, soffice) from tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tvtest {

struct CommandResult {
  int exit_code = -1;  // -1 when the command could not be run or did not exit
  std::string output;  // standard output and standard error together
};

// Runs `command` through the shell.
CommandResult run_command(const std::string& command);

// True when `program` is found on the PATH.
bool have_program(std::string_view program);

// Single-quoted for the shell.
std::string shell_quote(const std::string& text);

// Removes `dir` with its contents and creates it anew.
void fresh_dir(const std::filesystem::path& dir);

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void write_file(const std::filesystem::path& path, std::string_view text);
std::string read_file(const std::filesystem::path& path);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_TOOLS_H_
