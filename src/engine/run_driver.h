#ifndef TARNVALE_RUN_DRIVER_H_
#define TARNVALE_RUN_DRIVER_H_

// One engine run: folders, the input walk, one report per file, the run
// report and the exit code. Prints nothing; callers show the message.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/cli.h"
#include "engine/process_file.h"
#include "engine/run_report.h"

namespace tarnvale {

struct RunOutcome {
  std::string message;  // empty on success
  std::int32_t code = 0;
  friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
};

// Exit codes of a run.
inline constexpr std::int32_t kExitSuccess = 0;
inline constexpr std::int32_t kExitIoError = 1;
// A parse error (given by the caller), or a report path that is an input.
inline constexpr std::int32_t kExitUsage = 2;
inline constexpr std::int32_t kExitNothingExported = 3;

// The closing sentence of a run whose inputs were all identified as versions
// this build does not decode; other runs that export nothing say why.
inline constexpr std::string_view kNothingExportedMessage =
    "No files were exported: the document was identified, but this version cannot recover its "
    "contents yet. See the report for details.";

// The analysis of one input: (input, export folder, preview) to its report.
using FileProcessor = std::function<FileReport(
    const std::filesystem::path& input, const std::filesystem::path& export_dir, bool preview)>;

// Whether `path` names a regular file, symbolic links followed. A path that
// cannot be examined is not one.
bool is_regular_file_followed(const std::filesystem::path& path);

// The inputs of a run: the supported files directly inside a folder, sorted
// by path, or the input path itself. Gives the listing error of a folder.
Result<std::vector<std::filesystem::path>, std::error_code> list_inputs(
    const std::filesystem::path& input);

// Performs one run. Code 0 when the report was written and the run was a
// preview or wrote a file; 1 with "error: <path>: ..." when a folder, the
// input listing or the report failed, or at once when the report path names
// a folder, its links loop, it names a descriptor not open for writing, a
// name on it is over 255 bytes or the user cannot write its folder; 2
// when the report path is an input file (nothing is read, created or
// written); 3 when nothing was exported, with a sentence that says why. The
// report is written by write_report_file: into a descriptor the path names,
// else links followed, and a regular file there replaced only once the new
// report is complete.
RunOutcome run_capturing(const Cli& cli, const FileProcessor& process = process_file);

}  // namespace tarnvale

#endif  // TARNVALE_RUN_DRIVER_H_
