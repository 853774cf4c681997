/*
 * Pins the JSON run report byte for byte, so a change in spacing, member order or number format
 * fails here. The report tests fill FileReport values, pass them to render_run_report with a fixed
 * timestamp and compare or search the text it returns. The other suites call the escaping,
 * member-line and number helpers directly, so a failure there separates a bad helper from a bad
 * layout. The tests share only the two constants below and can run in any order.
 */
#include "engine/run_report.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "engine/run_report.h"  // twice: the include guard holds

namespace tarnvale {
namespace {

// JSON has no token for NaN or infinity, so both have to come out as an ordinary number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// With no files the array still opens and closes on separate lines, unlike the per-file lists,
// which shrink to [].
TEST(RunReport, EmptyRunIsExactText) {
  EXPECT_EQ(render_run_report({}, 1700000000),
            "{\n"
            "  \"tool\": \"Tarnvale\",\n"
            "  \"schema_version\": 2,\n"
            "  \"generated_unix_seconds\": 1700000000,\n"
            "  \"summary\": {\n"
            "    \"files_seen\": 0,\n"
            "    \"files_recovered\": 0,\n"
            "    \"files_not_recovered\": 0\n"
            "  },\n"
            "  \"files\": [\n"
            "  ]\n"
            "}\n");
}

// The three reports cover filled members, untouched defaults and an engaged but empty version. Two
// of their three statuses count as recovered, which gives 3 seen = 2 recovered + 1 not recovered.
TEST(RunReport, FileEntriesAreExactText) {
  FileReport full;
  full.input_path = "in/Brochure \"final\".qxd";
  full.status = FileStatus::recovered;
  full.version = "4.0-4.1";
  full.pages_recovered = 2;
  full.stories_recovered = 1;
  // This is 2^64 - 1. It must print digit for digit, which a detour through double or a signed
  // type would spoil.
  full.characters_recovered = 18446744073709551615u;
  full.text_boxes_recovered = 3;
  full.picture_boxes_recovered = 4;
  full.lines_recovered = 5;
  full.linked_images_found = 6;
  full.linked_images_missing = 7;
  // The objects take the three story cases: 3, none and 0. None prints null while 0 prints 0, so
  // zero is a real story number. The second page has a NaN width, which prints as a bare 0, and no
  // objects, which prints as [].
  full.pages = {
      {612,
       792,
       {{"text box", 36, 36, 540, 720, 3},
        {"picture box", 0.5, -3.25, 36.125, 36.375, std::nullopt},
        {"line", 1, 2, 3, 4, 0}}},
      {kNaN, 10, {}},
  };
  full.fonts_noted = {"Helvetica", "Caf\xC3\xA9\x1B"};
  full.outputs = {"out/Brochure/Brochure.txt", "out/Brochure/Brochure (2).rtf"};
  full.integrity_note = "Line one\nsaid \"hi\"\\";
  full.limitations = {"First.", "Second\tone."};

  // Only path and status are set, so this entry shows the defaults: null version, zero counters,
  // empty lists and an empty note. Every member is still printed.
  FileReport bare;
  bare.input_path = "in/x.qxd";
  bare.status = FileStatus::recovered_empty;

  FileReport synthetic;
  synthetic.input_path = "s.qxd";
  synthetic.status = FileStatus::recovered_synthetic;
  // An empty string is not the same as an unset version: this prints "" where the report above
  // prints null.
  synthetic.version = "";

  const FileReport reports[] = {full, bare, synthetic};
  EXPECT_EQ(
      render_run_report(reports, 42),
      "{\n"
      "  \"tool\": \"Tarnvale\",\n"
      "  \"schema_version\": 2,\n"
      "  \"generated_unix_seconds\": 42,\n"
      "  \"summary\": {\n"
      "    \"files_seen\": 3,\n"
      "    \"files_recovered\": 2,\n"
      "    \"files_not_recovered\": 1\n"
      "  },\n"
      "  \"files\": [\n"
      "    {\n"
      "      \"input_path\": \"in/Brochure \\\"final\\\".qxd\",\n"
      "      \"status\": \"recovered\",\n"
      "      \"version\": \"4.0-4.1\",\n"
      "      \"pages_recovered\": 2,\n"
      "      \"stories_recovered\": 1,\n"
      "      \"characters_recovered\": 18446744073709551615,\n"
      "      \"text_boxes_recovered\": 3,\n"
      "      \"picture_boxes_recovered\": 4,\n"
      "      \"lines_recovered\": 5,\n"
      "      \"linked_images_found\": 6,\n"
      "      \"linked_images_missing\": 7,\n"
      "      \"geometry\": { \"units\": \"points\", \"pages\": ["
      "{ \"width\": 612.00, \"height\": 792.00, \"objects\": ["
      "{ \"kind\": \"text box\", \"x\": 36.00, \"y\": 36.00, \"width\": 540.00, \"height\": "
      "720.00, "
      "\"story\": 3 }, "
      "{ \"kind\": \"picture box\", \"x\": 0.50, \"y\": -3.25, \"width\": 36.12, \"height\": "
      "36.38, "
      "\"story\": null }, "
      "{ \"kind\": \"line\", \"x\": 1.00, \"y\": 2.00, \"width\": 3.00, \"height\": 4.00, "
      "\"story\": 0 }] }, "
      "{ \"width\": 0, \"height\": 10.00, \"objects\": [] }] },\n"
      "      \"fonts_noted\": [\"Helvetica\", \"Caf\xC3\xA9\\u001b\"],\n"
      "      \"color_profiles_noted\": [],\n"
      "      \"outputs\": [\"out/Brochure/Brochure.txt\", \"out/Brochure/Brochure (2).rtf\"],\n"
      "      \"integrity_note\": \"Line one\\nsaid \\\"hi\\\"\\\\\",\n"
      "      \"limitations\": [\"First.\", \"Second\\tone.\"]\n"
      "    },\n"
      "    {\n"
      "      \"input_path\": \"in/x.qxd\",\n"
      "      \"status\": \"recovered_empty\",\n"
      "      \"version\": null,\n"
      "      \"pages_recovered\": 0,\n"
      "      \"stories_recovered\": 0,\n"
      "      \"characters_recovered\": 0,\n"
      "      \"text_boxes_recovered\": 0,\n"
      "      \"picture_boxes_recovered\": 0,\n"
      "      \"lines_recovered\": 0,\n"
      "      \"linked_images_found\": 0,\n"
      "      \"linked_images_missing\": 0,\n"
      "      \"geometry\": { \"units\": \"points\", \"pages\": [] },\n"
      "      \"fonts_noted\": [],\n"
      "      \"color_profiles_noted\": [],\n"
      "      \"outputs\": [],\n"
      "      \"integrity_note\": \"\",\n"
      "      \"limitations\": []\n"
      "    },\n"
      "    {\n"
      "      \"input_path\": \"s.qxd\",\n"
      "      \"status\": \"recovered_synthetic\",\n"
      "      \"version\": \"\",\n"
      "      \"pages_recovered\": 0,\n"
      "      \"stories_recovered\": 0,\n"
      "      \"characters_recovered\": 0,\n"
      "      \"text_boxes_recovered\": 0,\n"
      "      \"picture_boxes_recovered\": 0,\n"
      "      \"lines_recovered\": 0,\n"
      "      \"linked_images_found\": 0,\n"
      "      \"linked_images_missing\": 0,\n"
      "      \"geometry\": { \"units\": \"points\", \"pages\": [] },\n"
      "      \"fonts_noted\": [],\n"
      "      \"color_profiles_noted\": [],\n"
      "      \"outputs\": [],\n"
      "      \"integrity_note\": \"\",\n"
      "      \"limitations\": []\n"
      "    }\n"
      "  ]\n"
      "}\n");
}

// Puts one report of each listed status through a single run. Since two of the three recovered
// statuses already count in the exact-text test, the total of 2 here means none of the other six
// do.
TEST(RunReport, EveryStatusByNameAndOnlyTwoCountAsRecovered) {
  struct Case {
    FileStatus status;
    const char* name;
  };
  const Case cases[] = {
      {FileStatus::recovered, "recovered"},
      {FileStatus::recovered_empty, "recovered_empty"},
      {FileStatus::recovered_synthetic, "recovered_synthetic"},
      {FileStatus::identified_v5_stream_obfuscated, "identified_v5_stream_obfuscated"},
      {FileStatus::identified_not_yet_recoverable, "identified_not_yet_recoverable"},
      {FileStatus::unsupported_version, "unsupported_version"},
      {FileStatus::hostile_or_malformed, "hostile_or_malformed"},
      {FileStatus::not_quarkxpress, "not_quarkxpress"},
      {FileStatus::io_error, "io_error"},
  };
  std::vector<FileReport> reports;
  for (const Case& c : cases) {
    FileReport r;
    r.status = c.status;
    reports.push_back(r);
  }
  const std::string text = render_run_report(reports, 0);
  // Each search starts after the previous hit, so the entries must also appear in the order they
  // were passed in.
  std::size_t from = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The closing quote keeps "recovered" from matching the longer names that begin with it.
    const std::string line = std::string("      \"status\": \"") + c.name + "\",\n";
    const std::size_t at = text.find(line, from);
    // Must stop here on a miss: npos plus the line length would wrap to a small offset and restart
    // the search near the top.
    ASSERT_NE(at, std::string::npos);
    from = at + line.size();
  }
  EXPECT_NE(text.find("    \"files_seen\": 9,\n    \"files_recovered\": 2,\n"
                      "    \"files_not_recovered\": 7\n"),
            std::string::npos);
}

// The overload without a timestamp takes the system clock. Two readings around the call bracket
// the stamp, and equality is allowed because all three may fall in the same second.
TEST(RunReport, ClockIsReadOnceInWholeSeconds) {
  using std::chrono::duration_cast;
  using std::chrono::seconds;
  using std::chrono::system_clock;
  const auto now = [] {
    // The cast drops the fraction: 100.9 s gives 100. A stamp rounded up to 101 would fail while
    // the second reading is still 100.
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  };
  const auto before = now();
  const std::string text = render_run_report({});
  const auto after = now();
  const std::string key = "\"generated_unix_seconds\": ";
  const std::size_t at = text.find(key);
  ASSERT_NE(at, std::string::npos);
  // stoll stops at the first character that is not a digit, here the comma, so the tail needs no
  // trimming.
  const long long stamp = std::stoll(text.substr(at + key.size()));
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
}

TEST(EscapeJson, ControlQuoteAndBackslashEscapesOnly) {
  struct Case {
    const char* name;
    // A std::string because one input starts with a NUL byte, which would end a plain C string;
    // that case passes its length, 5.
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"quote and backslash", "a\"b\\c", "a\\\"b\\\\c"},
      {"short forms", "\n\r\t", "\\n\\r\\t"},
      {"other C0 controls", std::string("\x00\x08\x0C\x1B\x1F", 5),
       "\\u0000\\u0008\\u000c\\u001b\\u001f"},
      {"DEL and C1 controls", "\x7F\xC2\x80\xC2\x85\xC2\x9F", "\\u007f\\u0080\\u0085\\u009f"},
      {"first character after C1 stays", "\xC2\xA0", "\xC2\xA0"},
      {"slash and non-ASCII stay", "a/\xC3\xA9\xE2\x80\xA8\xF0\x9F\x98\x80",
       "a/\xC3\xA9\xE2\x80\xA8\xF0\x9F\x98\x80"},
      {"ill-formed bytes become U+FFFD",
       "a\xFF"
       "b\xE2\x80",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(escape_json(c.in), c.out);
  }
}

// The helpers return whole lines, with the six-space indent and line feed included, and escape the
// values themselves.
TEST(JsonFields, LayoutOfMemberLines) {
  EXPECT_EQ(json_field("integrity_note", "say \"x\""),
            "      \"integrity_note\": \"say \\\"x\\\"\",\n");
  const std::vector<std::string> two = {"a\nb", "c"};
  // The last argument decides the trailing comma; false suits the final member of an object.
  EXPECT_EQ(json_array_field("limitations", two, false),
            "      \"limitations\": [\"a\\nb\", \"c\"]\n");
  EXPECT_EQ(json_array_field("fonts_noted", {}, true), "      \"fonts_noted\": [],\n");
}

TEST(FormatPoints, TwoDecimalsTiesToEvenNonFiniteAsZero) {
  struct Case {
    double value;
    const char* text;
  };
  // 36.125 and 36.375 are exact in binary and so real ties, going to the even digits 36.12 and
  // 36.38. Non-finite values give "0" without decimals, and negative infinity loses its sign.
  const Case cases[] = {
      {612, "612.00"},   {0.5, "0.50"},     {-3.25, "-3.25"},
      {36.125, "36.12"}, {36.375, "36.38"}, {0.005, "0.01"},  // 0.005 is slightly above its decimal
      {kNaN, "0"},       {kInf, "0"},       {-kInf, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(format_points(c.value), c.text);
  }
}

TEST(RunReport, PathBytesThatAreNotUtf8BecomeReplacementCharacters) {
  FileReport r;
  r.input_path = "in/\xFFname.qxd";
  // C3 announces a second byte, but "(" cannot be one. Only the C3 is replaced and the bracket
  // survives.
  r.outputs = {"out/\xC3(.txt"};
  const FileReport reports[] = {r};
  const std::string text = render_run_report(reports, 0);
  EXPECT_NE(text.find("\"input_path\": \"in/\xEF\xBF\xBDname.qxd\""), std::string::npos);
  EXPECT_NE(text.find("\"outputs\": [\"out/\xEF\xBF\xBD(.txt\"]"), std::string::npos);
}

}  // namespace
}  // namespace tarnvale
