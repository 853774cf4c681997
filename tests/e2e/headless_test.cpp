// tarnvale-gui in headless mode: its exit codes, what it prints, and where
// the switch may stand.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/e2e_files.h"
#include "e2e/process.h"
#include "engine/temp_folder.h"

namespace tvtest {
namespace {

namespace fs = std::filesystem;

const std::string kUsage =
    "usage: tarnvale-gui --delvik-run --input <file|dir> --report <out.json> --export-dir <dir>\n";
const std::string kNothingExported =
    "No files were exported: the document was identified, but this version cannot recover its "
    "contents yet. See the report for details.\n";

TEST(Headless, ArgumentErrorsPrintTheReasonAndTheUsageLine) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string reason;
  };
  const Case cases[] = {
      {"the switch alone", {"--delvik-run"}, "missing --input"},
      {"a request for help", {"--delvik-run", "--help"}, "Tarnvale recovery scaffold"},
      {"help after a complete list",
       {"--input", "in.qxd", "--report", "r.json", "--export-dir", "out", "--delvik-run", "-h"},
       "Tarnvale recovery scaffold"},
      {"an option without its value",
       {"--delvik-run", "--input", "in.qxd", "--report", "r.json", "--export-dir"},
       "missing value for --export-dir"},
      {"no export folder",
       {"--input", "in.qxd", "--delvik-run", "--report", "r.json"},
       "missing --export-dir"},
      {"an option in other letter case",
       {"--delvik-run", "--Input", "in.qxd"},
       "unknown argument: --Input"},
      {"a value joined by an equals sign",
       {"--delvik-run", "--input=in.qxd"},
       "unknown argument: --input=in.qxd"},
      {"the switch with a suffix is an ordinary argument",
       {"--delvik-run", "--delvik-run=1", "--input", "in.qxd"},
       "unknown argument: --delvik-run=1"},
      // An input named like the switch is taken out with it, so "--report"
      // becomes the input and its value is left over.
      {"an input named like the switch",
       {"--delvik-run", "--input", "--delvik-run", "--report", "r.json", "--export-dir", "out"},
       "unknown argument: r.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    const ProcessResult r = run_gui(c.args, {tmp.path(), {}});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, c.reason + "\n" + kUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(names_in(tmp.path()).empty()) << "an argument error runs nothing";
  }
}

TEST(Headless, SwitchMayStandAnywhere) {
  const std::vector<std::vector<std::string>> orders = {
      {"--delvik-run", "--input", "doc.qxd", "--report", "r.json", "--export-dir", "out"},
      {"--input", "doc.qxd", "--delvik-run", "--report", "r.json", "--export-dir", "out"},
      {"--input", "doc.qxd", "--report", "r.json", "--export-dir", "out", "--delvik-run"},
      {"--delvik-run", "--input", "doc.qxd", "--delvik-run", "--report", "r.json", "--export-dir",
       "out", "--delvik-run"},
  };
  for (const auto& args : orders) {
    SCOPED_TRACE(::testing::PrintToString(args));
    TempFolder tmp;
    write_file(tmp / "doc.qxd", "TVK-SYNTHETIC-QXD\nversion=4.1\npages=2\n");
    const ProcessResult r = run_gui(args, {tmp.path(), {}});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    const auto entries = report_entries(read_file(tmp / "r.json"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].at("input_path"), quoted("doc.qxd"));
    EXPECT_EQ(entries[0].at("status"), quoted("recovered_synthetic"));
    EXPECT_EQ(names_in(tmp / "out" / "doc"),
              (std::vector<std::string>{"doc.idml", "doc.pdf", "doc.txt"}));
  }
}

TEST(Headless, ExitCodesAndWhatTheyPrint) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // after the switch; the samples lie in samples/
    std::function<void(const TempFolder&)> setup;
    int code;
    std::string err;
    // The status of the one file entry; empty when no report may be written.
    std::string status;
  };
  const std::vector<std::string> to_out = {"--report", "r.json", "--export-dir", "out"};
  auto args = [&](std::vector<std::string> head) {
    head.insert(head.end(), to_out.begin(), to_out.end());
    return head;
  };
  const Case cases[] = {
      {"a document exported", args({"--input", "samples/mac-3.3.qxd"}), {}, 0, "", "recovered"},
      {"nothing exported",
       args({"--input", "samples/version-8.qxp"}),
       {},
       3,
       kNothingExported,
       "identified_not_yet_recoverable"},
      {"nothing exported, as a preview",
       args({"--input", "samples/version-8.qxp", "--preview"}),
       {},
       0,
       "",
       "identified_not_yet_recoverable"},
      {"an input that does not exist",
       args({"--input", "absent.qxd"}),
       {},
       3,
       kNothingExported,
       "io_error"},
      {"an export folder that is a file", args({"--input", "samples/mac-3.3.qxd"}),
       [](const TempFolder& tmp) { write_file(tmp / "out", "a file"); }, 1,
       "error: Not a directory\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    write_samples(tmp / "samples");
    if (c.setup) c.setup(tmp);
    std::vector<std::string> full = {"--delvik-run"};
    full.insert(full.end(), c.args.begin(), c.args.end());
    const ProcessResult r = run_gui(full, {tmp.path(), {}});
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    if (c.status.empty()) {
      EXPECT_FALSE(fs::exists(tmp / "r.json"));
    } else {
      const auto entries = report_entries(read_file(tmp / "r.json"));
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(entries[0].at("status"), quoted(c.status));
    }
  }
}

TEST(Headless, ReportThatCannotBeWrittenEndsWithCode1AndKeepsTheOutputs) {
  TempFolder tmp;
  write_samples(tmp / "samples");
  fs::create_directory(tmp / "r.json");
  const ProcessResult r = run_gui({"--delvik-run", "--input", "samples/mac-3.3.qxd", "--report",
                                   "r.json", "--export-dir", "out"},
                                  {tmp.path(), {}});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "error: Is a directory\n");
  EXPECT_EQ(names_in(tmp / "out" / "mac-3_3"),
            (std::vector<std::string>{"mac-3_3-img1.pict", "mac-3_3.idml", "mac-3_3.rtf",
                                      "mac-3_3.txt"}));
  EXPECT_TRUE(names_in(tmp / "r.json").empty());
}

}  // namespace
}  // namespace tvtest
