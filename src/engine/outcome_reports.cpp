/*
 * Builds the finished reports for inputs whose content is not recovered. The functions start from
 * frame, which sets path, status and version, then add a note and a list of limitations, and they
 * share no state. Each note is joined from sentence pieces and ends with kOriginalUnchanged, so
 * the spaces and full stops of the pieces have to fit together.
 */
#include "engine/outcome_reports.h"

namespace tarnvale {
namespace {

// Sets only what the callers have in common; fields that neither it nor the caller sets keep the
// defaults of FileReport.
FileReport frame(const std::filesystem::path& input, FileStatus status,
                 std::optional<std::string> version) {
  FileReport r;
  r.input_path = input;
  r.status = status;
  r.version = std::move(version);
  return r;
}

// The conversion from std::string_view to std::string is explicit, so views are copied through
// here before they are joined or listed.
std::string text(std::string_view s) { return std::string(s); }

}  // namespace

FileReport malformed_report(const std::filesystem::path& input, std::string_view reason) {
  FileReport r = frame(input, FileStatus::hostile_or_malformed, std::nullopt);
  r.integrity_note =
      "Sorry — I can't open this one. " + text(reason) + " " + text(kOriginalUnchanged);
  r.limitations = {
      text(kSourceNotModified),
      "Malformed, truncated, encrypted, or password-protected files are not repaired by this "
      "scaffold.",
  };
  return r;
}

FileReport unsupported_report(const std::filesystem::path& input, std::string_view version) {
  // text(version) fills the optional even for an empty `version`, so this report has a version
  // where malformed_report leaves it unset.
  FileReport r = frame(input, FileStatus::unsupported_version, text(version));
  // The version is never part of the note: the same sentence for all.
  r.integrity_note =
      "Sorry — I can't open this file yet. This tool currently understands QuarkXPress 3.1 to 4.1 "
      "fully, can identify QuarkXPress 5 documents, and identifies QuarkXPress 6-2019 documents. " +
      text(kOriginalUnchanged);
  r.limitations = {
      text(kSourceNotModified),
      "QuarkXPress 6, 7 and 8 use a different container that this build does not decode yet; they "
      "are detected and reported, never guessed.",
  };
  return r;
}

FileReport modern_report(const std::filesystem::path& input, std::string_view label) {
  FileReport r = frame(input, FileStatus::identified_not_yet_recoverable, text(label));
  r.integrity_note =
      "Good news first: this is a genuine QuarkXPress " + text(label) +
      " document and it looks intact — the signature and version check out, so your work is "
      "still in there. QuarkXPress 6 and later use a different internal format (a multi-layout "
      "container) from the 3.1-4.1 documents this build decodes, so rather than guess at your "
      "content, it stops here honestly. Support for this generation is on the roadmap. " +
      text(kOriginalUnchanged);
  // A word that names no release tells the family, not the version.
  const bool precise = label != qxp::QxpVersion::kUnnamedRelease;
  // With a precise label the second text runs "... (real version reported) but their multi-layout
  // container is not decoded"; with kUnnamedRelease it runs "... but not their exact version, and
  // their multi-layout container is not decoded". Both variants must therefore end in a
  // conjunction.
  r.limitations = {
      text(kSourceOnlyRead),
      "QuarkXPress " + text(label) +
          (precise ? " documents are identified precisely (real version reported) but"
                   : " documents are identified, but not their exact version, and") +
          " their multi-layout container is not decoded by this build.",
      "No content was extracted and none was invented — no fake output.",
  };
  return r;
}

namespace detail {

FileReport report_v5_from(const std::filesystem::path& input, std::string_view label,
                          bool chains_readable, std::optional<std::string_view> app_version,
                          std::span<const std::string> notes) {
  FileReport r = frame(input, FileStatus::identified_v5_stream_obfuscated, text(label));
  const std::string structure =
      chains_readable ? "read its internal structure"
                      : "see it is a QuarkXPress document (though its internal structure looks "
                        "damaged)";
  // Brings its own leading space and full stop; without a stamp it is empty and the sentences
  // around it still join with one space.
  const std::string stamp =
      app_version ? " I could read its version stamp (" + text(*app_version) + ")." : "";
  r.integrity_note = "Good news — I could confirm this is a genuine QuarkXPress " + text(label) +
                     " document and " + structure + "." + stamp + " QuarkXPress " + text(label) +
                     " scrambles (obfuscates) the part of the file that holds the words and the "
                     "page layout, and this build does not unscramble that yet — so rather than "
                     "guess, I haven't reported any text or layout for it. " +
                     text(kOriginalUnchanged);
  r.limitations.reserve(1 + notes.size());
  r.limitations.emplace_back(kSourceOnlyRead);
  // The notes are copied in their order, so the report does not depend on the document they came
  // from.
  r.limitations.insert(r.limitations.end(), notes.begin(), notes.end());
  return r;
}

}  // namespace detail

}  // namespace tarnvale
