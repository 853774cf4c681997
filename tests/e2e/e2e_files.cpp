/*
 * Prepares the sample folder for end-to-end runs and turns what a run leaves behind into values
 * that can be compared: maps of file bytes, sorted folder lists, digests and report entries. The
 * report is read line by line by its indentation, not by a JSON parser, so the helpers depend on
 * its exact layout. Entry values keep their JSON quotes, which is why quoted and string_list go
 * with report_entries.
 */
#include "e2e/e2e_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "e2e/process.h"
#include "support/samples.h"

namespace tvtest {

namespace fs = std::filesystem;

void write_samples(const fs::path& folder) {
  fs::create_directories(folder);
  for (const SampleFile& sample : sample_files()) {
    std::ofstream out(folder / sample.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(sample.bytes.data()),
              static_cast<std::streamsize>(sample.bytes.size()));
  }
}

std::map<std::string, std::string> tree_contents(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    out[fs::relative(entry.path(), root).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

std::vector<std::string> folders_below(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory()) out.push_back(fs::relative(entry.path(), root).string());
  }
  // Directory iteration has no fixed order; sorting makes two lists comparable.
  std::sort(out.begin(), out.end());
  return out;
}

std::string sha256_of(const fs::path& file) {
  // The "--" keeps a path that begins with a dash from being read as an option.
  const ProcessResult r = run_program({"sha256sum", "--", file.string()});
  if (r.code != 0 || r.out.size() < 64) return "";
  return r.out.substr(0, 64);
}

std::string without_time_stamp(const std::string& report) {
  // The line breaks and the two-space indent tie the match to a whole line at the report's outer
  // level.
  static const std::regex stamp("\n  \"generated_unix_seconds\": [0-9]+,\n");
  return std::regex_replace(report, stamp, "\n  \"generated_unix_seconds\": 0,\n",
                            std::regex_constants::format_first_only);
}

std::vector<ReportEntry> report_entries(const std::string& report) {
  std::vector<ReportEntry> out;
  std::istringstream lines(report);
  std::string line;
  const std::string member_indent(6, ' ');
  while (std::getline(lines, line)) {
    if (line == "    {") {
      out.emplace_back();
      continue;
    }
    // rfind at position 0 is a prefix test. Lines ahead of the first entry and lines indented
    // deeper than six spaces are passed over.
    if (out.empty() || line.rfind(member_indent + "\"", 0) != 0) continue;
    const std::size_t key_end = line.find("\": ", member_indent.size() + 1);
    if (key_end == std::string::npos) continue;
    std::string value = line.substr(key_end + 3);
    if (!value.empty() && value.back() == ',') value.pop_back();
    // For a line holding "status": "recovered", the key starts at 7 and key_end is 13, so 13 - 6 -
    // 1 = 6 characters are taken, and the value starts at 16.
    out.back()[line.substr(member_indent.size() + 1, key_end - member_indent.size() - 1)] = value;
  }
  return out;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::vector<std::string> string_list(const std::string& value) {
  std::vector<std::string> out;
  // An empty list, "[]", ends here with no items; the shortest list with an item is [""], four
  // characters.
  if (value.size() < 4 || value.front() != '[' || value.back() != ']') return out;
  // Drops the outer brackets and quotes: ["a", "b"] leaves a", "b, which the separator splits into
  // a and b.
  const std::string inner = value.substr(2, value.size() - 4);
  const std::string separator = "\", \"";
  std::size_t start = 0;
  for (std::size_t at = inner.find(separator); at != std::string::npos;
       at = inner.find(separator, start)) {
    out.push_back(inner.substr(start, at - start));
    start = at + separator.size();
  }
  out.push_back(inner.substr(start));
  return out;
}

// Six items: adjacent literals join into one string, so a comma lost between items would merge two
// of them.
const std::vector<std::string> kPlainLayoutLimitations = {
    "The source file was not modified \u2014 it was only ever read.",
    "This build recovers page sizes, text/picture/line box geometry, box-to-story text flow, "
    "fonts, and colour swatches from QuarkXPress v3.1-v4.1 documents (Mac- and Windows-authored), "
    "exported as plain text, as a styled RTF file, and as an IDML package for Adobe InDesign.",
    "Per-character bold/italic/size/colour runs and paragraph formatting (alignment, leading, "
    "indents, spacing) are applied in the IDML, and the character runs and paragraph alignment in "
    "the RTF, where the document's format tables identify them; anything not positively decoded is "
    "left out rather than guessed.",
    "Rotated boxes are placed with a rotation item transform, and bezier shapes export their real "
    "curve outline when it decodes cleanly (otherwise their bounding box, noted).",
    "Multi-box stories are exported as threaded text frames so text reflows across the linked "
    "boxes in InDesign.",
    "The IDML output is structurally valid; opening it in InDesign is the final check and needs a "
    "machine with InDesign.",
};

}  // namespace tvtest
