/*
 * Turns a key=value fixture into placeholder outputs and a report. recover_synthetic drives the
 * stages in a fixed order: UTF-8 check, parse, version check, folder, file writes. The first stage
 * that fails ends the run with its own report, so nothing touches the disk until the fixture is
 * known to be well formed and of an accepted version. The parsed SyntheticDocument feeds both the
 * output builders and the two report builders.
 */
#include "engine/synthetic_fixture.h"

#include <algorithm>
#include <array>
#include <optional>
#include <system_error>

#include "base/utf8_text.h"
#include "engine/outcome_reports.h"
#include "engine/output_writes.h"
#include "idml/xml_text.h"

namespace tarnvale {
namespace fs = std::filesystem;

namespace {

// Compared as exact strings, so "4" or "3.10" is refused although it looks close to an entry.
constexpr std::array<std::string_view, 5> kAcceptedVersions = {"3.1", "3.2", "3.3", "4.0", "4.1"};

// An optional "+", then ASCII digits only, at most 2^64 - 1.
std::optional<std::uint64_t> parse_unsigned(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  // Refuses an empty value and a lone "+" alike.
  if (s.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char ch : s) {
    if (ch < '0' || ch > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(ch - '0');
    // Tests before multiplying, since unsigned arithmetic would wrap silently. With value
    // 1844674407370955161, digit 5 gives a bound of 1844674407370955161 and passes as exactly 2^64
    // - 1; digit 6 lowers the bound by one and is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Order and duplicates are kept, blank pieces are dropped: "A, ,B," gives "A" and "B".
std::vector<std::string> comma_list(std::string_view value) {
  std::vector<std::string> out;
  for (;;) {
    const std::size_t comma = value.find(',');
    // Without a further comma the count is npos, which makes substr take the whole rest as the
    // last piece.
    const std::string_view piece = trim_white_space(value.substr(0, comma));
    if (!piece.empty()) out.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return out;
}

// Backslash + "n" becomes a line feed, scanning left to right without
// overlap; no other escape exists.
std::string unescape_newlines(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash that ends the value, or stands before another character, is copied as it is. Two
    // backslashes and an "n" therefore give one backslash and a line feed.
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

std::string txt_output(const SyntheticDocument& doc) {
  return doc.title + "\n\n" + doc.text + "\n";
}

std::string pdf_output(const SyntheticDocument& doc) {
  return "%PDF-1.4\n% Tarnvale placeholder PDF for synthetic fixture\n% Title: " + doc.title +
         "\n% Pages: " + std::to_string(doc.pages) + "\n%%EOF\n";
}

// The placeholder keeps control characters (its story's line feeds too) as
// the fixture has them.
std::string idml_output(const SyntheticDocument& doc) {
  constexpr auto keep = idml::Unfit::keep;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tvk-idml-placeholder version=\"" +
         idml::esc(doc.version, keep) + "\" pages=\"" + std::to_string(doc.pages) + "\"><title>" +
         idml::esc(doc.title, keep) + "</title><story>" + idml::esc(doc.text, keep) +
         "</story></tvk-idml-placeholder>\n";
}

// Keeps what the fixture declared but leaves the recovered counts at their defaults. `outputs`
// names the files already written before the failure, so the report matches what is on disk.
FileReport write_failure_report(const fs::path& input, const SyntheticDocument& doc,
                                std::vector<fs::path> outputs, const std::error_code& ec) {
  FileReport r;
  r.input_path = input;
  r.status = FileStatus::io_error;
  r.version = doc.version;
  r.linked_images_found = doc.linked_images_found;
  r.linked_images_missing = doc.linked_images_missing;
  r.fonts_noted = doc.fonts;
  r.color_profiles_noted = doc.color_profiles;
  r.outputs = std::move(outputs);
  r.integrity_note = "Could not write export files: " + ec.message();
  r.limitations = {std::string(kSourceNotModified)};
  return r;
}

FileReport recovered_report(const fs::path& input, const SyntheticDocument& doc,
                            std::vector<fs::path> outputs) {
  FileReport r;
  r.input_path = input;
  r.status = FileStatus::recovered_synthetic;
  r.version = doc.version;
  r.pages_recovered = doc.pages;
  // The fixture has a single text, so it counts as one story or none.
  r.stories_recovered = doc.text.empty() ? 0 : 1;
  // Counted after unescaping, so an escaped line feed does not count as the two characters it was
  // written with.
  r.characters_recovered = count_chars(doc.text);
  r.linked_images_found = doc.linked_images_found;
  r.linked_images_missing = doc.linked_images_missing;
  r.fonts_noted = doc.fonts;
  r.color_profiles_noted = doc.color_profiles;
  r.outputs = std::move(outputs);
  r.integrity_note = "Synthetic fixture recovered: " + std::to_string(doc.pages) + " page(s), " +
                     std::to_string(doc.linked_images_found) + " linked image(s) found, " +
                     std::to_string(doc.linked_images_missing) +
                     " linked image(s) missing; fonts noted but not embedded.";
  r.limitations = {
      std::string(kSourceNotModified),
      "This is a synthetic development fixture, not a real QuarkXPress document; real .qxd "
      "recovery uses the structured decoder.",
      "PDF and IDML outputs for synthetic fixtures are placeholders that prove the export "
      "contract, not production QuarkXPress conversion.",
      "Fonts are noted but not embedded; linked image and color-profile handling is report-only "
      "in this scaffold.",
  };
  return r;
}

}  // namespace

bool is_synthetic_fixture(std::span<const std::uint8_t> bytes) {
  // The size test must come first: std::equal reads as many bytes as the magic has, whatever the
  // span holds.
  return bytes.size() >= kSyntheticMagic.size() &&
         std::equal(kSyntheticMagic.begin(), kSyntheticMagic.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Lines without "=", the magic line among them, and unknown keys are skipped. A repeated key
// overwrites the earlier value, but a bad number ends the parse at once, even if a later line
// would have corrected it.
Result<SyntheticDocument, std::string> parse_synthetic(std::string_view text) {
  SyntheticDocument doc;
  bool has_version = false;
  bool has_pages = false;

  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (lf == std::string_view::npos) {
      text = {};  // the last line is taken whole, a trailing CR included
    } else {
      text.remove_prefix(lf + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }

    // Splits at the first "=" only, so "title=a=b" gives the title "a=b". The key is not trimmed:
    // "pages =3" is an unknown key and sets no page count.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);

    // Leaves the field untouched when the value is not a number.
    const auto number = [&](std::uint64_t& field) {
      const auto parsed = parse_unsigned(trim_white_space(value));
      if (parsed) field = *parsed;
      return parsed.has_value();
    };

    if (key == "version") {
      doc.version = std::string(trim_white_space(value));
      has_version = true;
    } else if (key == "title") {
      doc.title = std::string(trim_white_space(value));
    } else if (key == "text") {
      // Not trimmed, unlike the other values: spaces around the text belong to it.
      doc.text = unescape_newlines(value);
    } else if (key == "pages") {
      if (!number(doc.pages)) return std::string("Invalid page count.");
      // Tells a missing count from an explicit zero, since `pages` starts at 0 either way.
      has_pages = true;
    } else if (key == "linked_images_found") {
      if (!number(doc.linked_images_found)) {
        return std::string("Invalid linked image count.");
      }
    } else if (key == "linked_images_missing") {
      if (!number(doc.linked_images_missing)) {
        return std::string("Invalid missing image count.");
      }
    } else if (key == "fonts") {
      doc.fonts = comma_list(value);
    } else if (key == "color_profiles") {
      doc.color_profiles = comma_list(value);
    }
  }

  if (!has_pages) return std::string("Synthetic fixture is missing pages.");
  if (doc.pages == 0) return std::string("Synthetic fixture has zero pages.");
  if (!has_version) return std::string("Synthetic fixture is missing version.");
  return doc;
}

FileReport recover_synthetic(const fs::path& input, const fs::path& export_dir,
                             std::span<const std::uint8_t> bytes, bool preview) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!is_valid_utf8(text)) return malformed_report(input, "Synthetic fixture is not valid UTF-8.");

  auto parsed = parse_synthetic(text);
  if (!parsed.ok()) return malformed_report(input, parsed.error());
  const SyntheticDocument& doc = parsed.value();

  // "version=" with nothing after it passes the parser, which asks only that the key was present,
  // and is turned away here as unsupported.
  if (std::find(kAcceptedVersions.begin(), kAcceptedVersions.end(), doc.version) ==
      kAcceptedVersions.end()) {
    return unsupported_report(input, doc.version);
  }

  const std::string base = export_base_name(input);
  const fs::path folder = unique_export_dir(export_dir, base);
  const auto created = create_document_folder(folder);
  // Two different answers: `created` says whether the call succeeded, and the bool inside it
  // decides below whether the folder may be removed again.
  if (!created) return write_failure_report(input, doc, {}, created.error());

  std::vector<fs::path> outputs;
  if (!preview) {
    // All three contents are built before the first write, so the loop does nothing but write.
    const std::pair<std::string, std::string> files[] = {
        {base + ".txt", txt_output(doc)},
        {base + ".pdf", pdf_output(doc)},
        {base + ".idml", idml_output(doc)},
    };
    for (const auto& [name, content] : files) {
      auto written = write_without_clobbering(folder / name, content);
      if (!written.ok()) {
        // The folder is removed only if no file has gone into it and `*created` is true. If the
        // ".pdf" fails after the ".txt" was written, the folder stays and the report lists the
        // ".txt".
        if (outputs.empty() && *created) remove_empty_folder(folder);
        return write_failure_report(input, doc, std::move(outputs), written.error());
      }
      // Records the path the write returned rather than rebuilding it from the folder and name.
      outputs.push_back(std::move(written.value()));
    }
  }
  return recovered_report(input, doc, std::move(outputs));
}

}  // namespace tarnvale
