#ifndef TARNVALE_SYNTHETIC_FIXTURE_H_
#define TARNVALE_SYNTHETIC_FIXTURE_H_

// The synthetic fixture: a small key=value text file that stands in for a
// document during development and is "recovered" into placeholder outputs
// through the same folders, writes and report as a real one.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "engine/run_report.h"

namespace tarnvale {

// The first 18 bytes of every fixture, compared as raw bytes.
inline constexpr std::string_view kSyntheticMagic = "TVK-SYNTHETIC-QXD\n";

struct SyntheticDocument {
  std::string version;  // trimmed; not yet checked against the accepted ones
  std::string title = "Untitled";
  std::string text;  // "\n" escapes already turned into line feeds
  std::vector<std::string> fonts;
  std::vector<std::string> color_profiles;
  std::uint64_t pages = 0;
  std::uint64_t linked_images_found = 0;
  std::uint64_t linked_images_missing = 0;
  friend bool operator==(const SyntheticDocument&, const SyntheticDocument&) = default;
};

// Whether the bytes begin with the magic line.
bool is_synthetic_fixture(std::span<const std::uint8_t> bytes);

// Parses the key=value lines of a fixture's text. Gives the reason sentence
// for a malformed fixture: the first bad number, then a missing or zero page
// count, then a missing version.
Result<SyntheticDocument, std::string> parse_synthetic(std::string_view text);

// The fixture path: validates the bytes, writes the ".txt", ".pdf" and
// ".idml" placeholders into a fresh folder under `export_dir` (only the
// folder in preview mode) and gives the file's report. Never fails.
FileReport recover_synthetic(const std::filesystem::path& input,
                             const std::filesystem::path& export_dir,
                             std::span<const std::uint8_t> bytes, bool preview);

}  // namespace tarnvale

#endif  // TARNVALE_SYNTHETIC_FIXTURE_H_
