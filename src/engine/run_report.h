#ifndef TARNVALE_RUN_REPORT_H_
#define TARNVALE_RUN_REPORT_H_

// The outcome of each input file and the JSON run report of one run. The
// report text is assembled line by line with a fixed layout, so equal reports
// give equal bytes (apart from the generation time).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnvale {

enum class FileStatus : std::uint8_t {
  recovered = 0,
  recovered_empty = 1,
  recovered_synthetic = 2,
  identified_v5_stream_obfuscated = 3,
  identified_not_yet_recoverable = 4,
  unsupported_version = 5,
  hostile_or_malformed = 6,
  not_quarkxpress = 7,
  io_error = 8,
};

// The report text of a status: its name.
std::string_view file_status_name(FileStatus status);

// Whether the summary counts the status as recovered (`recovered_empty` is not).
bool counts_as_recovered(FileStatus status);

struct ObjectSummary {
  std::string kind;  // "text box", "picture box", ...
  double x = 0;      // points, relative to the page's origin
  double y = 0;
  double width = 0;
  double height = 0;
  std::optional<std::uint32_t> story;
  friend bool operator==(const ObjectSummary&, const ObjectSummary&) = default;
};

struct PageSummary {
  double width = 0;  // points
  double height = 0;
  std::vector<ObjectSummary> objects;
  friend bool operator==(const PageSummary&, const PageSummary&) = default;
};

struct FileReport {
  std::filesystem::path input_path;
  FileStatus status = FileStatus::io_error;
  std::optional<std::string> version;
  std::uint64_t pages_recovered = 0;
  std::uint64_t stories_recovered = 0;
  std::uint64_t characters_recovered = 0;
  std::uint64_t text_boxes_recovered = 0;
  std::uint64_t picture_boxes_recovered = 0;
  std::uint64_t lines_recovered = 0;
  std::uint64_t linked_images_found = 0;
  std::uint64_t linked_images_missing = 0;
  std::vector<PageSummary> pages;  // written under "geometry"
  std::vector<std::string> fonts_noted;
  std::vector<std::string> color_profiles_noted;
  std::vector<std::filesystem::path> outputs;  // in the order written
  std::string integrity_note;
  std::vector<std::string> limitations;
  // Not written to the report: what the run's closing sentence says of a
  // file that gave nothing.
  bool damage_noted = false;     // the reader noted damage in the document
  bool undecoded_noted = false;  // it stopped at an item it cannot decode
  std::string read_error;        // the system's words when the file could not be read
  friend bool operator==(const FileReport&, const FileReport&) = default;
};

// Escapes a text for use inside a JSON string. Quote, backslash, LF, CR and
// TAB get their short forms; other C0 and all C1 controls become \u00xx.
// Ill-formed UTF-8 is written as U+FFFD so the report stays valid UTF-8.
std::string escape_json(std::string_view text);

// `      "key": "value",` and LF: a string member of a file entry that is not
// its last member. The key is written as given.
std::string json_field(std::string_view key, std::string_view value);

// `      "key": ["a", "b"]` with an optional comma, and LF.
std::string json_array_field(std::string_view key, std::span<const std::string> items,
                             bool trailing_comma);

// A geometry value with two decimals, ties to the even hundredth; "0" for a
// NaN or an infinity so the text stays valid JSON.
std::string format_points(double value);

// The whole report text, stamped with the system clock (0 before 1970).
std::string render_run_report(std::span<const FileReport> reports);

// The same text with a given generation time.
std::string render_run_report(std::span<const FileReport> reports,
                              std::uint64_t generated_unix_seconds);

}  // namespace tarnvale

#endif  // TARNVALE_RUN_REPORT_H_
