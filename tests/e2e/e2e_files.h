#ifndef TARNVALE_TESTS_E2E_E2E_FILES_H_
#define TARNVALE_TESTS_E2E_E2E_FILES_H_

// What the end-to-end tests read back: folder trees, digests and the file
// entries of a run report.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tvtest {

// Writes every sample document into `folder` (created when missing).
void write_samples(const std::filesystem::path& folder);

// Every file below `root`, by its path relative to `root`, with its bytes.
std::map<std::string, std::string> tree_contents(const std::filesystem::path& root);

// Every folder below `root`, relative to it.
std::vector<std::string> folders_below(const std::filesystem::path& root);

// The SHA-256 of a file in lower-case hex, computed by sha256sum; empty when
// that tool could not be run.
std::string sha256_of(const std::filesystem::path& file);

// The report with the value of "generated_unix_seconds" replaced by 0.
std::string without_time_stamp(const std::string& report);

// One member line of a file entry: the key and the text after ": ", without
// the trailing comma.
using ReportEntry = std::map<std::string, std::string>;

// The file entries of a report, read from its fixed line layout.
std::vector<ReportEntry> report_entries(const std::string& report);

// A JSON string literal of `text` for plain ASCII texts without escapes.
std::string quoted(const std::string& text);

// The items of a one-line list of such strings, as the report writes it.
std::vector<std::string> string_list(const std::string& value);

// The limitations of a decoded document with no picture box, no rotated
// item and no damage note.
extern const std::vector<std::string> kPlainLayoutLimitations;

}  // namespace tvtest

#endif  // TARNVALE_TESTS_E2E_E2E_FILES_H_
