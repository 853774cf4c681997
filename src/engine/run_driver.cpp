#include "engine/run_driver.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "base/utf8_text.h"
#include "engine/report_file.h"

namespace tarnvale {
namespace fs = std::filesystem;

namespace {

// "error: " and the path the failure concerns, then the system's words.
RunOutcome io_failure(const fs::path& path, const std::error_code& ec) {
  return {"error: " + path_text(path) + ": " + ec.message(), kExitIoError};
}

// Why the report could never be written at its path: it names a folder, its
// links loop, it names a descriptor that is not open for writing, its name
// is too long, its folder cannot be written by the user, or it is someone
// else's file in a sticky folder.
std::optional<RunOutcome> report_path_refused(const fs::path& report) {
  if (names_folder(report)) {
    return io_failure(report, std::make_error_code(std::errc::is_a_directory));
  }
  if (const std::error_code ec = report_path_error(report)) return io_failure(report, ec);
  return std::nullopt;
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
// inode, so a hard link or a symbolic link to an input is caught as well. A
// folder that cannot be listed fails later, when the run lists it.
std::optional<fs::path> input_at(const fs::path& report, const fs::path& input_path) {
  struct ::stat report_stat {};
  if (::stat(report.c_str(), &report_stat) != 0) return std::nullopt;  // nothing there to lose
  const auto inputs = list_inputs(input_path);
  if (!inputs.ok()) return std::nullopt;
  for (const fs::path& input : *inputs) {
    struct ::stat input_stat {};
    if (::stat(input.c_str(), &input_stat) == 0 && input_stat.st_dev == report_stat.st_dev &&
        input_stat.st_ino == report_stat.st_ino) {
      return input;
    }
  }
  return std::nullopt;
}

// What became of an input that gave no file, in the words of the run's
// closing sentence.
enum class Unexported : std::uint8_t {
  kUnreadable,
  kNotADocument,
  kNotDecoded,
  kUnwritten,
  kDamaged,
  kNothingFound,
};

Unexported why_unexported(const FileReport& r) {
  switch (r.status) {
    case FileStatus::identified_v5_stream_obfuscated:
    case FileStatus::identified_not_yet_recoverable:
    case FileStatus::unsupported_version:
      return Unexported::kNotDecoded;
    case FileStatus::hostile_or_malformed:
    case FileStatus::not_quarkxpress:
      return Unexported::kNotADocument;
    case FileStatus::io_error:
      // Outputs are written only once the document is identified, so a
      // failed write always has a version; a file never read has none.
      return r.version ? Unexported::kUnwritten : Unexported::kUnreadable;
    case FileStatus::recovered_empty:
      // Nothing came out of a document the reader found damaged, or one it
      // stopped reading at an item it cannot decode: it was not necessarily
      // empty.
      if (r.damage_noted) return Unexported::kDamaged;
      return r.undecoded_noted ? Unexported::kNotDecoded : Unexported::kNothingFound;
    case FileStatus::recovered:
    case FileStatus::recovered_synthetic:
      break;
  }
  return Unexported::kNothingFound;
}

// The closing sentence of a run that exported nothing: the one reason all
// its inputs share, for one input or several.
std::string nothing_exported_message(const std::vector<FileReport>& reports) {
  if (reports.empty()) {
    return "No files were exported: no QuarkXPress document was found in the input folder. See "
           "the report for details.";
  }
  const Unexported why = why_unexported(reports.front());
  const bool shared = std::all_of(reports.begin(), reports.end(),
                                  [why](const FileReport& r) { return why_unexported(r) == why; });
  if (!shared) {
    return "No files were exported: none of the inputs could be recovered. See the report for "
           "details.";
  }
  const bool one = reports.size() == 1;
  switch (why) {
    case Unexported::kUnreadable:
      return one ? "No files were exported: " + path_text(reports.front().input_path) +
                       " could not be read (" + reports.front().read_error +
                       "). See the report for details."
                 : "No files were exported: none of the inputs could be read. See the report for "
                   "details.";
    case Unexported::kNotADocument:
      return one ? "No files were exported: the input is not a QuarkXPress document, or it is "
                   "damaged beyond recovery. See the report for details."
                 : "No files were exported: the inputs are not QuarkXPress documents, or they are "
                   "damaged beyond recovery. See the report for details.";
    case Unexported::kNotDecoded:
      return std::string(kNothingExportedMessage);
    case Unexported::kUnwritten:
      return one ? "No files were exported: the document was read, but its files could not be "
                   "written. See the report for details."
                 : "No files were exported: the documents were read, but their files could not "
                   "be written. See the report for details.";
    case Unexported::kDamaged:
      return one ? "No files were exported: the document is damaged, and nothing in it could be "
                   "recovered. See the report for details."
                 : "No files were exported: the documents are damaged, and nothing in them could "
                   "be recovered. See the report for details.";
    case Unexported::kNothingFound:
      break;
  }
  return one ? "No files were exported: the document was read, but nothing was found in it to "
               "recover. See the report for details."
             : "No files were exported: the documents were read, but nothing was found in them "
               "to recover. See the report for details.";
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
  const fs::path input_path(cli.input);
  const fs::path report_path(cli.report);
  // A path that can never take the report: say so now, not after every
  // input was analysed.
  if (auto refused = report_path_refused(report_path)) return std::move(*refused);
  // Writing the report over a document would destroy the very file the run
  // promises to leave alone: refuse before anything is read or created.
  if (const auto clash = input_at(report_path, input_path)) {
    return {"Nothing was done: the report path is the input file " + path_text(*clash) +
                ", and writing the report there would destroy it. Choose another path for the "
                "report.",
            kExitUsage};
  }

  std::error_code ec;
  const fs::path export_dir(cli.export_dir);
  // An empty folder path is the current folder: nothing to create.
  if (!export_dir.empty()) {
    fs::create_directories(export_dir, ec);
    if (ec) return io_failure(export_dir, ec);
  }
  if (report_path.has_parent_path()) {
    fs::create_directories(report_path.parent_path(), ec);
    if (ec) return io_failure(report_path.parent_path(), ec);
  }
  // The folders just created may include the report path itself.
  if (auto refused = report_path_refused(report_path)) return std::move(*refused);
  // Listed once the folders exist: one of them may be the input itself. They
  // are empty, so they bring in no file the check above has not seen.
  const auto inputs = list_inputs(input_path);
  if (!inputs.ok()) return io_failure(input_path, inputs.error());

  std::vector<FileReport> reports;
  reports.reserve(inputs->size());
  for (const fs::path& input : *inputs) reports.push_back(process(input, export_dir, cli.preview));

  ec = write_report_file(report_path, render_run_report(reports));
  if (ec) return io_failure(report_path, ec);

  const bool wrote_any = std::any_of(reports.begin(), reports.end(),
                                     [](const FileReport& r) { return !r.outputs.empty(); });
  if (cli.preview || wrote_any) return {"", kExitSuccess};
  return {nothing_exported_message(reports), kExitNothingExported};
}

}  // namespace tarnvale
