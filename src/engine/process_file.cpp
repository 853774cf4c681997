/*
 * Turns one input file into one report. process_file reads the bytes and keeps them alive while
 * analyze_bytes picks a route by length, fixture test and header. Inputs the readers turn away end
 * in a report without content, if need be after a search of the text for a version. Early layouts
 * go through recover_fallback, which writes the joined text itself, while fixtures and structured
 * documents are handed on together with the export folder. Failures travel as values and become
 * reports here.
 */
#include "engine/process_file.h"

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/utf8_text.h"
#include "engine/file_bytes.h"
#include "engine/layout_path.h"
#include "engine/outcome_reports.h"
#include "engine/output_writes.h"
#include "engine/synthetic_fixture.h"
#include "qxp/fallback_scan.h"
#include "qxp/header.h"
#include "qxp/layout/parse_layout.h"
#include "qxp/v5/recover.h"

namespace tarnvale {
namespace {

// In bytes: an input of 17 is reported as malformed, one of 18 goes on to the fixture and header
// tests.
constexpr std::size_t kShortestIdentifiable = 18;

// The system's message is kept in read_error and also quoted in the note. No version is set, since
// no byte has been looked at.
FileReport read_failure(const std::filesystem::path& input, const std::error_code& ec) {
  FileReport r;
  r.input_path = input;
  r.status = FileStatus::io_error;
  r.read_error = ec.message();
  r.integrity_note = "Sorry — I couldn't read this file from disk (" + r.read_error + "). " +
                     std::string(kOriginalUnchanged);
  r.limitations = {std::string(kSourceNotModified)};
  return r;
}

FileReport not_quarkxpress_report(const std::filesystem::path& input) {
  FileReport r;
  r.input_path = input;
  r.status = FileStatus::not_quarkxpress;
  r.integrity_note = "No supported QuarkXPress v3.1-v4.1 signature was identified.";
  r.limitations = {std::string(kSourceNotModified),
                   "QuarkXPress documents and templates (.qxd/.qxt/.qxp/.qpt, v3.1-2019) are in "
                   "scope."};
  return r;
}

// The text after the first `needle` up to a ";" or white space.
std::string_view token_after(std::string_view text, std::string_view needle) {
  // The match is case-sensitive and only the first one counts. The result is a view into `text`,
  // empty when the needle is missing or a terminator follows it at once: "version=4.1; x" gives
  // "4.1", "version=;" gives nothing.
  const std::size_t at = text.find(needle);
  if (at == std::string_view::npos) return {};
  const std::size_t start = at + needle.size();
  std::size_t pos = start;
  while (pos < text.size()) {
    // Steps by whole characters, so white space of more than one byte ends the token too and a
    // character is not split. The caller has checked that the text is valid UTF-8.
    const Utf8Char c = utf8_char_at(text, pos);
    if (c.scalar == U';' || is_white_space(c.scalar)) break;
    pos += c.length;
  }
  return text.substr(start, pos - start);
}

// Development files and exports sometimes name their version in plain text.
FileReport probe_version_text(const std::filesystem::path& input,
                              std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The whole input must be UTF-8; a single invalid sequence anywhere skips the search and gives
  // the not-QuarkXPress report.
  if (is_valid_utf8(text)) {
    std::string_view token = token_after(text, "version=");
    // The second spelling is tried when the first is missing or has an empty token:
    // "version=;QXD_VERSION=3.3" gives "3.3". The lower-case needle does not match inside the
    // upper-case one.
    if (token.empty()) token = token_after(text, "QXD_VERSION=");
    if (!token.empty()) return unsupported_report(input, token);
  }
  return not_quarkxpress_report(input);
}

// A file the reader turned away: a version it identifies but does not
// decode has its report; anything else (not QuarkXPress, a header cut short,
// more than 2000 pages) goes to the text probe.
FileReport refusal_report(const std::filesystem::path& input, std::span<const std::uint8_t> bytes,
                          const qxp::HeaderError& error) {
  // Tested before unsupported(), so this kind gets the modern report whatever that call answers.
  if (error.kind == qxp::QxpVersion::kV6OrNewer) {
    return modern_report(input, qxp::QxpVersion::label(error.kind, error.raw_version));
  }
  if (error.unsupported()) {
    return unsupported_report(input, qxp::QxpVersion::label(error.kind, error.raw_version));
  }
  return probe_version_text(input, bytes);
}

// Used only once the fallback has succeeded, with or without stories; a failed save lists just
// kSourceNotModified.
std::vector<std::string> mac_fallback_limitations() {
  return {
      std::string(kSourceOnlyRead),
      "This file uses a rare early-v3 block layout: this build recovers its text, font names, and "
      "colour swatches via a conservative scan.",
      "Structured page and box geometry is not walked for this rare layout — misreading its "
      "chains would produce garbage, so no geometry is guessed.",
      "Fonts and colours are reported by name for your reference — they are not re-embedded into "
      "an output file.",
  };
}

// Joins the stories, tries to save them as one text file, and only then settles the status,
// because a failed save turns the whole result into an io_error. In preview mode the counts are
// the same but no text file is written.
FileReport recover_fallback(const std::filesystem::path& input,
                            const std::filesystem::path& export_dir, bool preview,
                            const qxp::Document& document) {
  const std::string base = export_base_name(input);
  const std::filesystem::path folder = unique_export_dir(export_dir, base);
  const std::string label(
      qxp::QxpVersion::label(document.header.version.code, document.header.raw_version));

  std::string joined;
  // The separator goes before every story but the first, so three stories get two. It counts
  // towards characters_recovered: "ab" and "cd" give 2 + 2 + 2 = 6.
  for (std::size_t i = 0; i < document.stories.size(); ++i) {
    if (i != 0) joined += "\n\n";
    joined += document.stories[i].text;
  }
  const std::uint64_t stories = document.stories.size();

  FileReport r;
  r.input_path = input;
  r.version = label;
  // Set before anything is saved, so an io_error report still names the fonts and colours, while
  // its story and character counts stay unset.
  r.fonts_noted = document.fonts;
  r.color_profiles_noted = document.colours;

  std::error_code ec;
  const auto created = create_document_folder(folder);
  // Tests whether the call failed, not the bool it carries; `*created` further down tells whether
  // the folder is new. This step runs in preview mode too, so a folder that cannot be made is an
  // io_error there as well.
  if (!created) {
    ec = created.error();
  } else if (!preview && stories > 0) {
    auto written = write_without_clobbering(folder / (base + ".txt"), std::string_view(joined));
    if (written) {
      // Records the path really used, which is a numbered name if the plain one was taken.
      r.outputs.push_back(written.value());
    } else {
      ec = written.error();
      // The text is the only file: the folder holds nothing.
      if (*created) remove_empty_folder(folder);
    }
  }
  // Both failures, making the folder and writing the text, arrive here through `ec`.
  if (ec) {
    r.status = FileStatus::io_error;
    r.integrity_note =
        "Sorry — I read your document fine, but I couldn't save the recovered text to disk (" +
        ec.message() + "). " + std::string(kOriginalUnchanged);
    r.limitations = {std::string(kSourceNotModified)};
    return r;
  }

  if (stories > 0) {
    r.status = FileStatus::recovered;
    r.stories_recovered = stories;
    r.characters_recovered = count_chars(joined);
    r.integrity_note =
        "Recovered " + std::to_string(stories) + " text " + (stories == 1 ? "story" : "stories") +
        " (" + std::to_string(r.characters_recovered) + " characters) from your QuarkXPress " +
        label + " document, plus " + std::to_string(document.fonts.size()) + " font name(s) and " +
        std::to_string(document.colours.size()) + " colour swatch(es). " +
        std::string(kOriginalUnchanged);
  } else {
    r.status = FileStatus::recovered_empty;
    r.integrity_note = "Good news — I could open this QuarkXPress " + label +
                       " document and read its setup (fonts and colours), but I didn't find any "
                       "authored text stories to recover in it. " +
                       std::string(kOriginalUnchanged);
  }
  r.limitations = mac_fallback_limitations();
  return r;
}

}  // namespace

// The order of the tests matters: each route relies on the ones before it having returned. `bytes`
// must stay valid for the call, except that the layout path may empty `file_buffer` behind it.
FileReport analyze_bytes(const std::filesystem::path& input,
                         const std::filesystem::path& export_dir,
                         std::span<const std::uint8_t> bytes, bool preview,
                         FileBytes* file_buffer) {
  if (bytes.size() < kShortestIdentifiable) {
    return malformed_report(input, "File is too short to identify as supported QuarkXPress data.");
  }
  // Comes ahead of the header, so a fixture does not depend on parse_header accepting it.
  if (is_synthetic_fixture(bytes)) return recover_synthetic(input, export_dir, bytes, preview);

  // The header is read once here; every reader below is handed it.
  const qxp::HeaderResult header = qxp::parse_header(bytes);
  if (!header) return refusal_report(input, bytes, header.error());
  if (header->version.code == qxp::QxpVersion::kV5) {
    // `v5` lives only inside this condition; report_v5 copies its strings into the report before
    // it goes. If recovery gives nothing, the text probe decides.
    if (auto v5 = qxp::v5::recover(bytes, *header)) return report_v5(input, *v5);
    return probe_version_text(input, bytes);
  }
  // Reached only for versions other than 5. Without a usable layout the structured reader is not
  // tried at all.
  if (!header->layout_ok) {
    return recover_fallback(input, export_dir, preview, qxp::parse_document(bytes, *header));
  }
  auto layout = qxp::layout::parse_layout(bytes, *header);
  if (!layout) return refusal_report(input, bytes, layout.error());
  // The document is moved out of `layout`, and `bytes` may no longer point to live data once the
  // call has emptied the buffer, so nothing may read either afterwards.
  return recover_layout(input, export_dir, bytes, preview, std::move(layout).value(), file_buffer);
}

FileReport process_file(const std::filesystem::path& input, const std::filesystem::path& export_dir,
                        bool preview) {
  // `file` owns the memory that the span passed below points into, so it has to outlive the call.
  // Its address goes along so that the layout path can release the bytes early.
  auto file = FileBytes::read(input);
  if (!file) return read_failure(input, file.error());
  return analyze_bytes(input, export_dir, file->bytes(), preview, &file.value());
}

}  // namespace tarnvale
