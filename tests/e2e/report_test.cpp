// The run report of the samples folder, as tarnvale-gui writes it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "e2e/e2e_files.h"
#include "e2e/process.h"
#include "engine/temp_folder.h"

namespace tvtest {
namespace {

namespace fs = std::filesystem;

// Fractions of a second are dropped, which puts the value in the same whole seconds as the
// report's generated_unix_seconds.
std::int64_t unix_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Runs the samples with relative paths, so that the report does not depend
// on where the test runs.
ProcessResult run_samples(const TempFolder& tmp) {
  // The samples must be in place before the program starts. The report and the exports land under
  // `tmp` too, so the caller has to keep it alive while reading them.
  write_samples(tmp / "samples");
  return run_gui({"--delvik-run", "--input", "samples", "--report", "recovery-report.json",
                  "--export-dir", "exports"},
                 {tmp.path(), {}});
}

TEST(RunReport, SamplesReportEqualsTheStoredText) {
  TempFolder tmp;
  // The clock is read on both sides of the run so that the stamp can be held between the two
  // readings. Both bounds are inclusive, because a quick run can start and end within one second.
  const std::int64_t before = unix_seconds();
  const ProcessResult r = run_samples(tmp);
  const std::int64_t after = unix_seconds();
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string report = read_file(tmp / "recovery-report.json");

  std::smatch stamp;
  // A failed match would leave stamp[1] empty, and std::stoll throws on empty text, so the test
  // stops here instead.
  ASSERT_TRUE(
      std::regex_search(report, stamp, std::regex("\"generated_unix_seconds\": ([0-9]+),")));
  const std::int64_t seconds = std::stoll(stamp[1].str());
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, after);

  const fs::path expected_path =
      fs::path(TARNVALE_SOURCE_DIR) / "tests" / "e2e" / "expected" / "samples-report.json";
  const std::string expected = read_file(expected_path);
  ASSERT_FALSE(expected.empty()) << expected_path << " is missing";
  // The stamp changes with the time of the run, so it is taken out before the comparison and the
  // stored text has to be without it too.
  const std::string got = without_time_stamp(report);
  if (got != expected) {
    // The report is kept outside `tmp`, under a fixed name that the failure message gives. Nothing
    // here removes it once the texts agree again, so a copy from an earlier failure may remain.
    const fs::path actual = fs::path(TARNVALE_TEST_TMP) / "samples-report.actual.json";
    write_file(actual, got);
    ADD_FAILURE() << "the report differs from " << expected_path << "; this run's report is in "
                  << actual;
  }
}

TEST(RunReport, OutputsListExactlyTheFilesWritten) {
  TempFolder tmp;
  ASSERT_EQ(run_samples(tmp).code, 0);
  std::set<std::string> listed;
  for (const ReportEntry& entry : report_entries(read_file(tmp / "recovery-report.json"))) {
    for (const std::string& path : string_list(entry.at("outputs"))) {
      // A set would silently swallow a repeated path, so the result of the insertion is checked:
      // second is false when the path was already there.
      EXPECT_TRUE(listed.insert(path).second) << path << " is listed twice";
    }
  }
  std::set<std::string> written;
  for (const auto& [path, bytes] : tree_contents(tmp / "exports")) {
    // The report's paths begin with the relative export folder as it was given, so it is put back
    // in front: a/b.txt becomes exports/a/b.txt. Comparing the sets then finds both a listed file
    // that was not written and a written one that was not listed.
    written.insert((fs::path("exports") / path).string());
  }
  EXPECT_EQ(listed, written);
}

// Python's json module, with NaN and Infinity turned away, reads the report
// back; the values it prints are the ones the samples were built with.
TEST(RunReport, IndependentJsonReaderAgrees) {
  TempFolder tmp;
  ASSERT_EQ(run_samples(tmp).code, 0);
  // A failed assert or a rejected constant ends the script with a nonzero code and a traceback on
  // standard error, which the check of r.code prints.
  const char* const script = R"(
import json, sys
def reject(name):
    raise ValueError("not JSON: " + name)
with open(sys.argv[1], encoding="utf-8") as f:
    report = json.load(f, parse_constant=reject)
summary = report["summary"]
files = report["files"]
assert report["tool"] == "Tarnvale" and report["schema_version"] == 2
assert summary["files_seen"] == len(files)
assert summary["files_recovered"] + summary["files_not_recovered"] == len(files)
print(summary["files_recovered"], summary["files_not_recovered"])
for f in files:
    print(f["input_path"], f["status"], f["version"], len(f["outputs"]),
          len(f["geometry"]["pages"]), sep="|")
print(files[0]["limitations"][0])
)";
  // UTF-8 mode fixes the encoding of the script's output whatever the locale is; the last line
  // printed holds a dash outside ASCII.
  const ProcessResult r =
      run_program({"python3", "-X", "utf8", "-c", script, (tmp / "recovery-report.json").string()});
  // This must come before the check for 0, or a machine without python3 would fail rather than
  // skip.
  if (r.code == 127) GTEST_SKIP() << "python3 could not be started";
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "6 2\n"
            "samples/damaged-4x.qxd|recovered|4.0-4.1|4|2\n"
            "samples/mac-3.3.qxd|recovered|3.3|4|2\n"
            "samples/mac-4x-threaded.qxd|recovered|4.0-4.1|6|3\n"
            "samples/version-5.qxd|identified_v5_stream_obfuscated|5.0|0|0\n"
            "samples/version-8.qxp|identified_not_yet_recoverable|8|0|0\n"
            "samples/windows-3.1.qxd|recovered|3.1|4|2\n"
            "samples/windows-4x-pictures.qxd|recovered|4.0-4.1|6|3\n"
            "samples/windows-4x-spreads.qxd|recovered|4.0-4.1|3|6\n"
            "The source file was not modified \u2014 it was only ever read.\n");
}

}  // namespace
}  // namespace tvtest
