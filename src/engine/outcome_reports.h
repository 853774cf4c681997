#ifndef TARNVALE_OUTCOME_REPORTS_H_
#define TARNVALE_OUTCOME_REPORTS_H_

// Reports for input files that yield no content: all counters 0, no pages,
// fonts, colours or outputs, a plain-words note and the limitations. None
// of them touches the disk.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/run_report.h"
#include "qxp/header.h"

namespace tarnvale {

// The two limitation texts that most outcomes share.
inline constexpr std::string_view kSourceNotModified = "The source file was not modified.";
inline constexpr std::string_view kSourceOnlyRead =
    "The source file was not modified — it was only ever read.";

// The closing sentence of the notes that promise the source is untouched.
inline constexpr std::string_view kOriginalUnchanged =
    "Your original file is exactly as it was — nothing has been changed.";

// Data that cannot be opened; `reason` is a sentence of its own.
FileReport malformed_report(const std::filesystem::path& input, std::string_view reason);

// A version that is named but not decoded; `version` becomes the report's
// version unchanged, even when empty.
FileReport unsupported_report(const std::filesystem::path& input, std::string_view version);

// A genuine QuarkXPress 6-or-newer document.
FileReport modern_report(const std::filesystem::path& input, std::string_view label);

namespace detail {

FileReport report_v5_from(const std::filesystem::path& input, std::string_view label,
                          bool chains_readable, std::optional<std::string_view> app_version,
                          std::span<const std::string> notes);

}  // namespace detail

// A QuarkXPress 5 document, from the reader's identification (`header`,
// `chains_readable`, `app_version` and `notes` of the document); the
// limitations are kSourceOnlyRead and then the notes.
template <class V5Doc>
FileReport report_v5(const std::filesystem::path& input, const V5Doc& doc) {
  const std::string_view label =
      qxp::QxpVersion::label(doc.header.version.code, doc.header.raw_version);
  std::optional<std::string_view> stamp;
  if (doc.app_version) stamp = std::string_view(*doc.app_version);
  return detail::report_v5_from(input, label, doc.chains_readable, stamp, doc.notes);
}

}  // namespace tarnvale

#endif  // TARNVALE_OUTCOME_REPORTS_H_
