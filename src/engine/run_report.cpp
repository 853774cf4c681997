/*
 * Builds the JSON run report as one string, by hand and without a JSON library, so each comma,
 * brace and indent is the business of the code that appends it. Rendering first counts the
 * recovered files for the summary, then appends one entry per FileReport, which nests pages and
 * their objects on a single line. Text values pass through the escaper and coordinates through the
 * points formatter, so neither can break the syntax. Nothing is written to disk here, and the
 * system clock is the sole input besides the arguments.
 */
#include "engine/run_report.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>

#include "base/utf8_text.h"

namespace tarnvale {
namespace {

constexpr std::string_view kMemberIndent = "      ";

std::string decimal(std::uint64_t value) { return std::to_string(value); }

// The value goes out as a bare JSON number and the comma is unconditional, so a count can't be the
// last member of an entry.
void append_count(std::string& out, std::string_view key, std::uint64_t value) {
  out.append(kMemberIndent).append("\"").append(key).append("\": ");
  out.append(decimal(value)).append(",\n");
}

// Tests whether a story is present, not its value: story 0 prints as 0, and only an absent one as
// null.
std::string object_text(const ObjectSummary& object) {
  std::string out = "{ \"kind\": \"" + escape_json(object.kind) + "\"";
  out += ", \"x\": " + format_points(object.x);
  out += ", \"y\": " + format_points(object.y);
  out += ", \"width\": " + format_points(object.width);
  out += ", \"height\": " + format_points(object.height);
  out += ", \"story\": " + (object.story ? decimal(*object.story) : std::string("null"));
  out += " }";
  return out;
}

std::string page_text(const PageSummary& page) {
  std::string out = "{ \"width\": " + format_points(page.width) +
                    ", \"height\": " + format_points(page.height) + ", \"objects\": [";
  for (std::size_t i = 0; i < page.objects.size(); ++i) {
    if (i > 0) out += ", ";
    out += object_text(page.objects[i]);
  }
  out += "] }";
  return out;
}

// Gives plain text in the order of the paths; escaping is left to json_array_field, and doing it
// here too would double the backslashes.
std::vector<std::string> path_texts(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::string> out;
  out.reserve(paths.size());
  for (const auto& p : paths) out.push_back(path_text(p));
  return out;
}

// Ends at the closing brace without comma or line feed, because only the caller knows whether
// another entry follows.
void append_file_entry(std::string& out, const FileReport& r) {
  out += "    {\n";
  out += json_field("input_path", path_text(r.input_path));
  out += json_field("status", file_status_name(r.status));
  if (r.version) {
    out += json_field("version", *r.version);
  } else {
    // json_field would put quotes around the word, turning a missing version into the string
    // "null".
    out.append(kMemberIndent).append("\"version\": null,\n");
  }
  append_count(out, "pages_recovered", r.pages_recovered);
  append_count(out, "stories_recovered", r.stories_recovered);
  append_count(out, "characters_recovered", r.characters_recovered);
  append_count(out, "text_boxes_recovered", r.text_boxes_recovered);
  append_count(out, "picture_boxes_recovered", r.picture_boxes_recovered);
  append_count(out, "lines_recovered", r.lines_recovered);
  append_count(out, "linked_images_found", r.linked_images_found);
  append_count(out, "linked_images_missing", r.linked_images_missing);

  out.append(kMemberIndent).append("\"geometry\": { \"units\": \"points\", \"pages\": [");
  for (std::size_t i = 0; i < r.pages.size(); ++i) {
    if (i > 0) out += ", ";
    out += page_text(r.pages[i]);
  }
  out += "] },\n";

  out += json_array_field("fonts_noted", r.fonts_noted, true);
  out += json_array_field("color_profiles_noted", r.color_profiles_noted, true);
  out += json_array_field("outputs", path_texts(r.outputs), true);
  out += json_field("integrity_note", r.integrity_note);
  // The last member passes false: a comma before the closing brace is not valid JSON. A member
  // added after this one needs the flag changed to true.
  out += json_array_field("limitations", r.limitations, false);
  out += "    }";
}

std::uint64_t unix_seconds_now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  // A clock set before 1970 gives a negative count, which the cast alone would wrap to a huge
  // number.
  return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

}  // namespace

std::string_view file_status_name(FileStatus status) {
  switch (status) {
    case FileStatus::recovered:
      return "recovered";
    case FileStatus::recovered_empty:
      return "recovered_empty";
    case FileStatus::recovered_synthetic:
      return "recovered_synthetic";
    case FileStatus::identified_v5_stream_obfuscated:
      return "identified_v5_stream_obfuscated";
    case FileStatus::identified_not_yet_recoverable:
      return "identified_not_yet_recoverable";
    case FileStatus::unsupported_version:
      return "unsupported_version";
    case FileStatus::hostile_or_malformed:
      return "hostile_or_malformed";
    case FileStatus::not_quarkxpress:
      return "not_quarkxpress";
    case FileStatus::io_error:
      return "io_error";
  }
  // Reached only by a value that matches no enumerator, since each case above returns. Without a
  // default label, compilers can warn when a new status is not handled.
  return "io_error";
}

bool counts_as_recovered(FileStatus status) {
  return status == FileStatus::recovered || status == FileStatus::recovered_synthetic;
}

std::string escape_json(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char c = utf8_char_at(text, pos);
    const std::string_view raw = text.substr(pos, c.length);
    // Advance before the branches below: they leave by continue, and would otherwise meet the same
    // character forever.
    pos += c.length;
    if (!c.valid) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      continue;
    }
    switch (c.scalar) {
      case U'"':
        out += "\\\"";
        continue;
      case U'\\':
        out += "\\\\";
        continue;
      case U'\n':
        out += "\\n";
        continue;
      case U'\r':
        out += "\\r";
        continue;
      case U'\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    if (c.scalar < 0x20 || (c.scalar >= 0x7F && c.scalar <= 0x9F)) {
      out += "\\u00";
      append_hex_byte(out, static_cast<std::uint8_t>(c.scalar));
    } else {
      out.append(raw);
    }
  }
  return out;
}

std::string json_field(std::string_view key, std::string_view value) {
  std::string out(kMemberIndent);
  out.append("\"").append(key).append("\": \"").append(escape_json(value)).append("\",\n");
  return out;
}

// An empty list gives "key": [], so the member is present even when there is nothing to show.
std::string json_array_field(std::string_view key, std::span<const std::string> items,
                             bool trailing_comma) {
  std::string out(kMemberIndent);
  out.append("\"").append(key).append("\": [");
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out.append("\"").append(escape_json(items[i])).append("\"");
  }
  out += trailing_comma ? "],\n" : "]\n";
  return out;
}

// Ties are judged on the stored binary value: 0.125 is exact and gives 0.12, while 2.675 is stored
// slightly below the tie and gives 2.67. A tiny negative such as -0.001 gives -0.00, which is
// still a valid JSON number.
std::string format_points(double value) {
  if (!std::isfinite(value)) return "0";
  // to_chars gives the correctly rounded decimal of the exact binary value.
  std::array<char, 400> buf{};  // DBL_MAX has 309 integer digits
  // The longest result is a sign, 309 digits, a point and two decimals, 313 characters, so the
  // buffer can't run out and the error code needs no check. to_chars ignores the locale, so the
  // decimal mark is always a point.
  const auto result =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 2);
  return std::string(buf.data(), result.ptr);
}

std::string render_run_report(std::span<const FileReport> reports) {
  return render_run_report(reports, unix_seconds_now());
}

// Each report counts at most once as recovered, so the subtraction below can't wrap. Statuses
// recovered, recovered_empty and io_error give 3 seen, 1 recovered and 2 not recovered.
std::string render_run_report(std::span<const FileReport> reports,
                              std::uint64_t generated_unix_seconds) {
  std::uint64_t recovered = 0;
  for (const FileReport& r : reports) {
    if (counts_as_recovered(r.status)) ++recovered;
  }
  const std::uint64_t seen = reports.size();

  std::string out = "{\n";
  out += "  \"tool\": \"Tarnvale\",\n";
  out += "  \"schema_version\": 2,\n";
  out += "  \"generated_unix_seconds\": " + decimal(generated_unix_seconds) + ",\n";
  out += "  \"summary\": {\n";
  out += "    \"files_seen\": " + decimal(seen) + ",\n";
  out += "    \"files_recovered\": " + decimal(recovered) + ",\n";
  out += "    \"files_not_recovered\": " + decimal(seen - recovered) + "\n";
  out += "  },\n";
  out += "  \"files\": [\n";
  for (std::size_t i = 0; i < reports.size(); ++i) {
    append_file_entry(out, reports[i]);
    // The last entry gets no comma. With no reports the loop adds nothing, and the brackets around
    // it still form a valid empty array.
    out += i + 1 < reports.size() ? ",\n" : "\n";
  }
  out += "  ]\n";
  out += "}\n";
  return out;
}

}  // namespace tarnvale
