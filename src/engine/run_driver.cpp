#include "engine/run_driver.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "base/utf8_text.h"
#include "engine/output_writes.h"

namespace tarnvale {
namespace fs = std::filesystem;

namespace {

RunOutcome io_failure(const std::error_code& ec) {
  return {"error: " + ec.message(), kExitIoError};
}

// ".qxd", ".qxt", ".qxp" or ".qpt" in any ASCII letter case.
bool has_supported_extension(const fs::path& name) {
  if (!name.has_extension()) return false;
  const std::string ext = name.extension().native().substr(1);
  if (!is_valid_utf8(ext)) return false;
  std::string lower = ext;
  for (char& ch : lower) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return lower == "qxd" || lower == "qxt" || lower == "qxp" || lower == "qpt";
}

// The input that the report path names, links followed: the same device and
// inode, so a hard link or a symbolic link to an input is caught as well.
std::optional<fs::path> input_at(const fs::path& report, const std::vector<fs::path>& inputs) {
  struct ::stat report_stat {};
  if (::stat(report.c_str(), &report_stat) != 0) return std::nullopt;  // nothing there to lose
  for (const fs::path& input : inputs) {
    struct ::stat input_stat {};
    if (::stat(input.c_str(), &input_stat) == 0 && input_stat.st_dev == report_stat.st_dev &&
        input_stat.st_ino == report_stat.st_ino) {
      return input;
    }
  }
  return std::nullopt;
}

}  // namespace

bool is_regular_file_followed(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::status(path, ec));
}

Result<std::vector<fs::path>, std::error_code> list_inputs(const fs::path& input) {
  std::error_code ec;
  if (!fs::is_directory(fs::status(input, ec))) return std::vector<fs::path>{input};

  std::vector<fs::path> inputs;
  fs::directory_iterator it(input, ec);
  if (ec) return ec;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path name = it->path().filename();
    const fs::path path = input / name;
    if (has_supported_extension(name) && is_regular_file_followed(path)) inputs.push_back(path);
  }
  if (ec) return ec;
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

RunOutcome run_capturing(const Cli& cli, const FileProcessor& process) {
  const fs::path report_path(cli.report);
  // The folders created below hold no document the listing would take in,
  // so one listing serves the check and the run.
  const auto inputs = list_inputs(fs::path(cli.input));
  // Writing the report over a document would destroy the very file the run
  // promises to leave alone: refuse before anything is read or created. A
  // folder that cannot be listed fails below, as it always did.
  if (inputs.ok()) {
    if (const auto clash = input_at(report_path, *inputs)) {
      return {"Nothing was done: the report path is the input file " + path_text(*clash) +
                  ", and writing the report there would destroy it. Choose another path for the "
                  "report.",
              kExitUsage};
    }
  }

  std::error_code ec;
  const fs::path export_dir(cli.export_dir);
  // An empty folder path is the current folder: nothing to create.
  if (!export_dir.empty()) {
    fs::create_directories(export_dir, ec);
    if (ec) return io_failure(ec);
  }
  if (report_path.has_parent_path()) {
    fs::create_directories(report_path.parent_path(), ec);
    if (ec) return io_failure(ec);
  }
  if (!inputs.ok()) return io_failure(inputs.error());

  std::vector<FileReport> reports;
  reports.reserve(inputs->size());
  for (const fs::path& input : *inputs) reports.push_back(process(input, export_dir, cli.preview));

  ec = replace_file_whole(report_path, render_run_report(reports));
  if (ec) return io_failure(ec);

  const bool wrote_any = std::any_of(reports.begin(), reports.end(),
                                     [](const FileReport& r) { return !r.outputs.empty(); });
  if (cli.preview || wrote_any) return {"", kExitSuccess};
  return {std::string(kNothingExportedMessage), kExitNothingExported};
}

}  // namespace tarnvale
