// tarnvale-gui in headless mode: its exit codes, what it prints, and where
// the switch may stand.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_files.h"
#include "e2e/process.h"
#include "engine/temp_folder.h"
#include "support/ordinary_user.h"

namespace tvtest {
namespace {

namespace fs = std::filesystem;

// These texts are compared with standard error byte for byte, final newline included. The usage
// line follows the reason after an argument error, which ends with code 2.
const std::string kUsage =
    "usage: tarnvale-gui --delvik-run --input <file|dir> --report <out.json> --export-dir <dir>\n";
// Goes with exit code 3 and the status "identified_not_yet_recoverable"; with --preview the same
// input ends with code 0 and prints nothing.
const std::string kNothingExported =
    "No files were exported: the document was identified, but this version cannot recover its "
    "contents yet. See the report for details.\n";
// One sentence serves two statuses: "hostile_or_malformed" for the empty file and
// "not_quarkxpress" for the plain text.
const std::string kNotADocument =
    "No files were exported: the input is not a QuarkXPress document, or it is damaged beyond "
    "recovery. See the report for details.\n";
// For a folder input whose report counts no files; a single file that is not a document gets the
// sentence above instead.
const std::string kNoDocumentFound =
    "No files were exported: no QuarkXPress document was found in the input folder. See the "
    "report for details.\n";

TEST(Headless, ArgumentErrorsPrintTheReasonAndTheUsageLine) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string reason;
  };
  // An argument the program does not know is reported ahead of a missing one: "--Input in.qxd"
  // gives "unknown argument", not "missing --input". When several options are missing, as with the
  // switch alone, --input is the one named. A request for help also ends with code 2 and the usage
  // line on standard error.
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
    // The temporary folder is the working directory of the run, so relative paths in the arguments
    // resolve there. The second member, left empty here, limits the size of written files.
    const ProcessResult r = run_gui(c.args, {tmp.path(), {}});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, c.reason + "\n" + kUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(names_in(tmp.path()).empty()) << "an argument error runs nothing";
  }
}

TEST(Headless, SwitchMayStandAnywhere) {
  // The last order gives the switch three times, at both ends and in between, which must count the
  // same as once.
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
    // A short text stands in for a document here. It leads to the status "recovered_synthetic" and
    // to a PDF among the outputs, where the sample mac-3.3.qxd yields an RTF and a picture.
    write_file(tmp / "doc.qxd", "TVK-SYNTHETIC-QXD\nversion=4.1\npages=2\n");
    const ProcessResult r = run_gui(args, {tmp.path(), {}});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    const auto entries = report_entries(read_file(tmp / "r.json"));
    // ASSERT leaves the test when the count is wrong, so entries[0] is not reached on an empty
    // list.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].at("input_path"), quoted("doc.qxd"));
    EXPECT_EQ(entries[0].at("status"), quoted("recovered_synthetic"));
    EXPECT_EQ(names_in(tmp / "out" / "doc"),
              (std::vector<std::string>{"doc.idml", "doc.pdf", "doc.txt"}));
  }
}

// The codes seen here are 0 when a document was exported or a preview was asked for, 3 when the
// run finished with nothing exported, and 1 when the run itself failed. With 0 and 3 a report
// exists and gives the status; after the failure on the export folder there is none.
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
  // Appends the shared report and export options, so that a case lists just its input and extra
  // switches: {"--input", "empty.qxd"} becomes six arguments.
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
       "No files were exported: absent.qxd could not be read (No such file or directory). See "
       "the report for details.\n",
       "io_error"},
      {"an empty file", args({"--input", "empty.qxd"}),
       [](const TempFolder& tmp) { write_file(tmp / "empty.qxd", ""); }, 3, kNotADocument,
       "hostile_or_malformed"},
      {"a text file named as a document", args({"--input", "notes.qxd"}),
       [](const TempFolder& tmp) {
         write_file(tmp / "notes.qxd", "Notes for the spring issue.\n");
       },
       3, kNotADocument, "not_quarkxpress"},
      {"an export folder that is a file", args({"--input", "samples/mac-3.3.qxd"}),
       [](const TempFolder& tmp) { write_file(tmp / "out", "a file"); }, 1,
       "error: out: Not a directory\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    write_samples(tmp / "samples");
    // Runs after the samples are in place and before the program starts; an empty function means
    // the case needs nothing more.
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

// The one document of a folder that cannot be read is named as the report
// names it, with the reason the report gives.
TEST(Headless, UnreadableDocumentInAFolderIsNamed) {
  TempFolder tmp(ordinary_user_temp_base());
  // Open to everyone, since another user has to enter the folder and create the report, the
  // exports and the captured output in it.
  fs::permissions(tmp.path(), static_cast<fs::perms>(0777));
  fs::create_directory(tmp / "in");
  write_file(tmp / "in" / "locked.qxd", "x");
  // Comes after the write, which needs the permissions taken away here. The folder itself stays
  // readable, so the document is still listed and fails when it is opened.
  fs::permissions(tmp / "in" / "locked.qxd", fs::perms::none);
  // A copy of the program, which the user can run wherever the build lies.
  const fs::path gui = tmp / "tarnvale-gui";
  fs::copy_file(TARNVALE_GUI, gui);
  // Root reads any file: the run is made as an ordinary user, who answers
  // its exit code and what it printed.
  const ChildAnswer answer = run_as_ordinary_user(
      [&tmp, &gui] {
        // The child answers with one text, so the exit code goes on the first line and standard
        // error after it; the expectations are then checked in this process.
        const ProcessResult r = run_program({gui.string(), "--delvik-run", "--input", "in",
                                             "--report", "r.json", "--export-dir", "out"},
                                            {.cwd = tmp.path(), .capture_dir = tmp / "captures"});
        return std::to_string(r.code) + "\n" + r.err;
      },
      {.cwd = tmp.path(), .refused = tmp / "in" / "locked.qxd", .refused_access = R_OK});
  if (!answer.skipped.empty()) GTEST_SKIP() << answer.skipped;
  ASSERT_TRUE(answer.text) << "the child process gave no answer";
  EXPECT_EQ(*answer.text,
            "3\nNo files were exported: in/locked.qxd could not be read (Permission denied). See "
            "the report for details.\n");
  const auto entries = report_entries(read_file(tmp / "r.json"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].at("input_path"), quoted("in/locked.qxd"));
  // The note may hold more than the reason, so just the part in brackets is looked for.
  EXPECT_NE(entries[0].at("integrity_note").find("(Permission denied)"), std::string::npos);
}

TEST(Headless, FolderWithoutDocumentsSaysSo) {
  struct Case {
    const char* name;
    std::string input;
    std::string export_dir;
  };
  const Case cases[] = {
      {"a folder of other files", "papers", "out"},
      // Created by the run as its export folder before the input is listed.
      {"the export folder as the input", "out", "out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    fs::create_directory(tmp / "papers");
    write_file(tmp / "papers" / "notes.txt", "x");
    const ProcessResult r = run_gui(
        {"--delvik-run", "--input", c.input, "--report", "r.json", "--export-dir", c.export_dir},
        {tmp.path(), {}});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, kNoDocumentFound);
    // The key before the number and the comma after it pin the count to exactly 0. The report is
    // written even though nothing was found.
    EXPECT_NE(read_file(tmp / "r.json").find("\"files_seen\": 0,"), std::string::npos);
  }
}

// Every file below `root` with its SHA-256, every folder, and every symbolic
// link with its text; links are not followed, since one may loop.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Works on the path text alone. fs::relative would resolve links, which gives a link its
    // target's name and fails on a loop.
    const std::string name = entry.path().lexically_relative(root).string();
    // Asked first, because is_directory follows links and would record a link to a folder as a
    // folder.
    if (entry.is_symlink()) {
      out[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      out[name] = "folder";
    } else {
      out[name] = sha256_of(entry.path());
    }
  }
  return out;
}

// A descriptor number that neither this process nor a child it starts has
// open.
int closed_descriptor() {
  // F_GETFD changes nothing and fails on a number that is not open, so with 64 and 65 in use the
  // loop stops at 66. Nothing reserves the number: it stays closed only as long as no later call
  // opens it.
  int fd = 64;
  while (::fcntl(fd, F_GETFD) != -1) ++fd;
  return fd;
}

TEST(Headless, ReportPathThatIsAnInputIsRefusedBeforeAnythingHappens) {
  struct Case {
    const char* name;
    std::function<void(const TempFolder&)> setup;
    std::string input;
    std::string report;
    std::string clash;  // the input named on standard error
  };
  // Each case reaches an input by another route: the same path, a path inside the input folder, a
  // symbolic link to either, or a hard link. The message must name the input and not the report
  // path, so a report given as r.json is answered with samples/mac-3.3.qxd.
  const Case cases[] = {
      {"the input file itself",
       {},
       "samples/mac-3.3.qxd",
       "samples/mac-3.3.qxd",
       "samples/mac-3.3.qxd"},
      {"a file the folder input will read",
       {},
       "samples",
       "samples/windows-3.1.qxd",
       "samples/windows-3.1.qxd"},
      {"a link to the input",
       [](const TempFolder& tmp) { fs::create_symlink("samples/mac-3.3.qxd", tmp / "r.json"); },
       "samples/mac-3.3.qxd", "r.json", "samples/mac-3.3.qxd"},
      {"a link to a file in the folder input",
       [](const TempFolder& tmp) { fs::create_symlink("samples/damaged-4x.qxd", tmp / "r.json"); },
       "samples", "r.json", "samples/damaged-4x.qxd"},
      {"a hard link to the input",
       [](const TempFolder& tmp) {
         // A hard link has no target text to follow: both names are equal entries for one file.
         // Comparing resolved paths would not reveal this clash; the identity of the file does.
         fs::create_hard_link(tmp / "samples" / "mac-3.3.qxd", tmp / "r.json");
       },
       "samples/mac-3.3.qxd", "r.json", "samples/mac-3.3.qxd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    write_samples(tmp / "samples");
    if (c.setup) c.setup(tmp);
    // Taken after the setup, so the links made there are part of the state that must stay as it
    // is.
    const auto before = snapshot(tmp.path());
    // Guards the comparison below, which two empty maps would also pass.
    ASSERT_FALSE(before.empty());
    const ProcessResult r = run_gui(
        {"--delvik-run", "--input", c.input, "--report", c.report, "--export-dir", "out/exports"},
        {tmp.path(), {}});
    // Code 2, as for an argument error, but with a sentence of its own and no usage line.
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "Nothing was done: the report path is the input file " + c.clash +
                         ", and writing the report there would destroy it. Choose another path "
                         "for the report.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(snapshot(tmp.path()), before) << "a source or folder changed";
    // The export folder is two levels deep, so a run that had made just the outer one would be
    // caught as well.
    EXPECT_FALSE(fs::exists(tmp / "out"));
  }
}

// These refusals carry the system's own error text and exit code 1, unlike the clash with an
// input, which ends with 2. The error names the report path as it was given, not what it leads to:
// for r.json linked to a closed descriptor it still says r.json.
TEST(Headless, ReportPathThatCannotWorkIsRefusedBeforeAnythingHappens) {
  const std::string closed = "/dev/fd/" + std::to_string(closed_descriptor());
  // 251 letters and the 5 characters of ".json" make one byte more than the 255 that Linux file
  // systems commonly allow for a name.
  const std::string long_name = std::string(251, 'r') + ".json";  // 256 bytes
  struct Case {
    const char* name;
    std::function<void(const TempFolder&)> setup;
    std::string report;
    std::string why;
  };
  const Case cases[] = {
      {"a folder", [](const TempFolder& tmp) { fs::create_directory(tmp / "r.json"); }, "r.json",
       "Is a directory"},
      {"a link to a folder",
       [](const TempFolder& tmp) {
         fs::create_directory(tmp / "reports");
         fs::create_directory_symlink("reports", tmp / "r.json");
       },
       "r.json", "Is a directory"},
      {"a name ending in a separator", {}, "reports/", "Is a directory"},
      {"a loop of links",
       [](const TempFolder& tmp) {
         // r.json leads to loop and loop back to r.json, so following them never reaches a file.
         // snapshot can still record both, as it reads the text of a link without following it.
         fs::create_symlink("loop", tmp / "r.json");
         fs::create_symlink("r.json", tmp / "loop");
       },
       "r.json", "Too many levels of symbolic links"},
      {"a descriptor that is not open", {}, closed, "Bad file descriptor"},
      {"a link to a descriptor that is not open",
       [&closed](const TempFolder& tmp) { fs::create_symlink(closed, tmp / "r.json"); }, "r.json",
       "Bad file descriptor"},
      {"a name over 255 bytes", {}, long_name, "File name too long"},
      {"a name over 255 bytes in a folder still to make",
       {},
       "reports/" + long_name,
       "File name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    write_samples(tmp / "samples");
    if (c.setup) c.setup(tmp);
    const auto before = snapshot(tmp.path());
    const ProcessResult r = run_gui({"--delvik-run", "--input", "samples/mac-3.3.qxd", "--report",
                                     c.report, "--export-dir", "out/exports"},
                                    {tmp.path(), {}});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "error: " + c.report + ": " + c.why + "\n");
    EXPECT_EQ(r.out, "");
    // For the long name in a folder still to make, this also shows that reports/ was not created
    // on the way to the error.
    EXPECT_EQ(snapshot(tmp.path()), before) << "a source or folder changed";
    EXPECT_FALSE(fs::exists(tmp / "out"));
  }
}

// "--report /dev/stdout" or "/dev/stderr" with the stream sent to a file:
// the report goes in after what the file already holds, and what the shell
// writes after the run follows it in the same file.
TEST(Headless, ReportIntoStandardOutputOrErrorKeepsWhatIsThere) {
  // Builds the part of a shell script that runs the program. sh -c takes the first argument after
  // the script as $0, which is the executable here; the quotes keep a path with spaces in one
  // piece.
  const auto run = [](const std::string& input, const std::string& report) {
    return "\"$0\" --delvik-run --input samples/" + input + " --report " + report +
           " --export-dir out";
  };
  struct Case {
    const char* name;
    std::string script;  // for sh -c, with the executable as $0
    bool link;           // r.json is a link to /dev/stdout
    // The exit code of the shell, which is that of its last command. Where the script ends with
    // echo this is 0, and the program's own code shows in the log as "AFTER 0"; in the standard
    // error case the program comes last, so its 3 comes through.
    int code;
    std::string before;  // run.log's text ahead of the report
    std::string after;   // and behind it
    std::string status;  // of the report's one entry
  };
  const Case cases[] = {
      {"a group sent to a file",
       "{ echo BEFORE; " + run("mac-3.3.qxd", "/dev/stdout") + "; echo \"AFTER $?\"; } > run.log",
       false, 0, "BEFORE\n", "AFTER 0\n", "recovered"},
      {"standard output appended to a file",
       "echo EARLIER > run.log; " + run("mac-3.3.qxd", "/dev/stdout") +
           " >> run.log; echo \"AFTER $?\" >> run.log",
       false, 0, "EARLIER\n", "AFTER 0\n", "recovered"},
      {"standard error sent to a file, then the closing sentence",
       run("version-8.qxp", "/dev/stderr") + " 2> run.log", false, 3, "", kNothingExported,
       "identified_not_yet_recoverable"},
      {"a link to standard output",
       "{ echo BEFORE; " + run("mac-3.3.qxd", "r.json") + "; echo \"AFTER $?\"; } > run.log", true,
       0, "BEFORE\n", "AFTER 0\n", "recovered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    write_samples(tmp / "samples");
    if (c.link) fs::create_symlink("/dev/stdout", tmp / "r.json");
    const ProcessResult r = run_program({"sh", "-c", c.script, TARNVALE_GUI}, {tmp.path(), {}});
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string log = read_file(tmp / "run.log");
    // Keeps the cuts below in range: the sizes are unsigned, so a log that is too short would wrap
    // the subtraction. With "BEFORE\n" and "AFTER 0\n" the log must be longer than 7 + 8 = 15
    // bytes.
    ASSERT_GT(log.size(), c.before.size() + c.after.size());
    EXPECT_EQ(log.substr(0, c.before.size()), c.before);
    EXPECT_EQ(log.substr(log.size() - c.after.size()), c.after);
    const std::string report =
        log.substr(c.before.size(), log.size() - c.before.size() - c.after.size());
    // The report must fill the middle completely, from its opening brace to its closing one, with
    // nothing lost or mixed in at the seams.
    EXPECT_EQ(report.substr(0, 2), "{\n");
    EXPECT_EQ(report.substr(report.size() - 2), "}\n");
    const auto entries = report_entries(report);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].at("status"), quoted(c.status));
    std::vector<std::string> names = {"out", "run.log", "samples"};
    if (c.link) {
      // Index 1 keeps the list in order: "r.json" sorts before "run.log" because '.' comes before
      // 'u'.
      names.insert(names.begin() + 1, "r.json");
      EXPECT_EQ(fs::read_symlink(tmp / "r.json"), "/dev/stdout");
    }
    EXPECT_EQ(names_in(tmp.path()), names) << "a temporary was left behind";
  }
}

TEST(Headless, ReportNameOf255BytesIsWrittenAndReplaced) {
  TempFolder tmp;
  write_samples(tmp / "samples");
  // 250 + 5 = 255 bytes, the longest name accepted. Nothing can be appended to it, so a temporary
  // file in the same folder could not be named by adding a suffix to the report's name.
  const std::string name = std::string(250, 'r') + ".json";
  const std::vector<std::string> args = {
      "--delvik-run", "--input", "samples/mac-3.3.qxd", "--report", name, "--export-dir", "out"};
  // The first run creates the report and the second meets an existing one; both must leave the
  // same three names behind.
  for (const char* run : {"first", "second"}) {
    SCOPED_TRACE(run);
    const ProcessResult r = run_gui(args, {tmp.path(), {}});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(report_entries(read_file(tmp / name)).size(), 1u);
    EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"out", name, "samples"}));
  }
}

// The report goes where the user points it: through links, into a pipe or
// a device, and into the file that standard output was sent to.
TEST(Headless, ReportFollowsLinksAndNeverReplacesWhatIsNotAFile) {
  // Shared by the two functions of the pipe case: the setup opens the descriptor, and the check
  // after the run reads from it and closes it. It is declared ahead of the table because both
  // capture it by reference.
  int pipe_reader = -1;
  struct Case {
    const char* name;
    std::string report;
    std::function<void(const fs::path&)> setup;
    // The report text as it arrived.
    std::function<std::string(const fs::path&, const ProcessResult&)> arrived;
    std::vector<std::string> names;  // in the temp folder afterwards
  };
  const Case cases[] = {
      {"a link to a file",
       "r.json",
       [](const fs::path& dir) {
         // The old text must give way to the report in old.json itself, while r.json stays a link
         // to it.
         write_file(dir / "old.json", "stale");
         fs::create_symlink("old.json", dir / "r.json");
       },
       [](const fs::path& dir, const ProcessResult&) { return read_file(dir / "old.json"); },
       {"old.json", "out", "r.json", "samples"}},
      {"a dangling link",
       "r.json",
       [](const fs::path& dir) { fs::create_symlink("new.json", dir / "r.json"); },
       [](const fs::path& dir, const ProcessResult&) { return read_file(dir / "new.json"); },
       {"new.json", "out", "r.json", "samples"}},
      {"a link to standard output, sent to a file",
       "r.json",
       [](const fs::path& dir) { fs::create_symlink("/dev/stdout", dir / "r.json"); },
       [](const fs::path&, const ProcessResult& r) { return r.out; },
       {"out", "r.json", "samples"}},
      {"a link to a device",
       "r.json",
       [](const fs::path& dir) { fs::create_symlink("/dev/null", dir / "r.json"); },
       {},
       {"out", "r.json", "samples"}},
      {"a pipe",
       "pipe",
       [&pipe_reader](const fs::path& dir) {
         ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
         // Open for reading and writing, so the run finds its reader at
         // once; one document's report waits in the pipe's buffer.
         pipe_reader = ::open((dir / "pipe").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
         ASSERT_GE(pipe_reader, 0);
       },
       [&pipe_reader](const fs::path&, const ProcessResult&) {
         // A single read takes what waits in the pipe, up to 65,536 bytes. The descriptor does not
         // block, so an empty pipe gives -1 instead of a hang; that becomes an empty text, and the
         // entry count below then fails.
         std::string got(1 << 16, '\0');
         const ::ssize_t n = ::read(pipe_reader, got.data(), got.size());
         ::close(pipe_reader);
         got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
         return got;
       },
       {"out", "pipe", "samples"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    write_samples(tmp / "samples");
    c.setup(tmp.path());
    std::error_code ec;
    // The overload with an error code does not throw for the pipe, which is no link. It gives an
    // empty path there both before and after the run, so the comparison further down holds for
    // that case too.
    const auto link_before = fs::read_symlink(tmp / c.report, ec);
    const ProcessResult r = run_gui({"--delvik-run", "--input", "samples/mac-3.3.qxd", "--report",
                                     c.report, "--export-dir", "out"},
                                    {tmp.path(), {}});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    // /dev/null keeps nothing to read back, so that case has no function here and is judged by the
    // exit code, the link and the folder's names.
    if (c.arrived) {
      const auto entries = report_entries(c.arrived(tmp.path(), r));
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(entries[0].at("status"), quoted("recovered"));
    }
    EXPECT_EQ(fs::read_symlink(tmp / c.report, ec), link_before) << "the link was replaced";
    // symlink_status looks at the name itself. status would follow the link and report the type of
    // its target.
    EXPECT_EQ(fs::symlink_status(tmp / c.report).type(),
              c.report == "pipe" ? fs::file_type::fifo : fs::file_type::symlink);
    EXPECT_EQ(names_in(tmp.path()), c.names) << "a temporary was left behind";
  }
}

TEST(Headless, ReportIntoAPipeWithoutReaderEndsWithCode1AndKeepsTheOutputs) {
  TempFolder tmp;
  write_samples(tmp / "samples");
  // The report goes through the link to standard output, which is the writing end of the pipe made
  // below.
  fs::create_symlink("/dev/stdout", tmp / "r.json");
  int ends[2] = {-1, -1};
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ::close(ends[0]);  // nobody will ever read
  ProcessOptions options{tmp.path(), {}};
  // With the reading end closed, a write to this descriptor fails with EPIPE, the "Broken pipe"
  // expected below.
  options.stdout_fd = ends[1];
  const ProcessResult r = run_gui({"--delvik-run", "--input", "samples/mac-3.3.qxd", "--report",
                                   "r.json", "--export-dir", "out"},
                                  options);
  ::close(ends[1]);
  // An ordinary exit with a message also shows that the run was not ended by SIGPIPE, whose
  // default action kills the process.
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "error: r.json: Broken pipe\n");
  // The exports outlast the failed report. Their folder is named after the input with the dot
  // replaced, mac-3.3 giving mac-3_3.
  EXPECT_EQ(names_in(tmp / "out" / "mac-3_3"),
            (std::vector<std::string>{"mac-3_3-img1.pict", "mac-3_3.idml", "mac-3_3.rtf",
                                      "mac-3_3.txt"}));
  EXPECT_EQ(fs::read_symlink(tmp / "r.json"), "/dev/stdout");
}

TEST(Headless, ReportInTheInputFolderThatIsNotReadIsWritten) {
  TempFolder tmp;
  write_samples(tmp / "samples");
  // The report path lies inside the input folder but names no document that will be read, so the
  // refusal for clashing paths does not apply.
  const ProcessResult r = run_gui({"--delvik-run", "--input", "samples", "--report",
                                   "samples/report.json", "--export-dir", "out"},
                                  {tmp.path(), {}});
  // One exported document is enough for code 0: the folder also holds version-8.qxp, which ends
  // with 3 when it is the sole input.
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(report_entries(read_file(tmp / "samples" / "report.json")).size(), 8u);
}

TEST(Headless, FailedReportWriteKeepsTheEarlierReport) {
  TempFolder tmp;
  write_samples(tmp / "samples");
  const std::vector<std::string> args = {"--delvik-run", "--input", "samples/mac-3.3.qxd",
                                         "--report",     "r.json",  "--export-dir",
                                         "out"};
  ASSERT_EQ(run_gui(args, {tmp.path(), {}}).code, 0);
  const std::string earlier = read_file(tmp / "r.json");
  // Makes sure that a report cannot fit under the limit of 512 bytes used next; otherwise the
  // second run might succeed and prove nothing.
  ASSERT_GT(earlier.size(), 2048u);

  // Every output and the report stop at 512 bytes, as on a full disk.
  const ProcessResult failed = run_gui(args, {tmp.path(), 512});
  // The failed report decides the code and the message; the exports cut short by the same limit
  // are not named on standard error.
  EXPECT_EQ(failed.code, 1);
  EXPECT_EQ(failed.err, "error: r.json: File too large\n");
  // Equal bytes show that the new report was not written over the old one in place, which would
  // have left at most 512 bytes of it.
  EXPECT_EQ(read_file(tmp / "r.json"), earlier);
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"out", "r.json", "samples"}))
      << "a temporary was left behind";

  const ProcessResult replaced = run_gui(args, {tmp.path(), {}});
  EXPECT_EQ(replaced.code, 0);
  const std::string later = read_file(tmp / "r.json");
  EXPECT_NE(later, earlier);
  // Each run exports into a folder name of its own: the first took mac-3_3, and the number 3 here
  // shows that the failed run had used up the second. The report therefore differs from the
  // earlier one by more than its time stamp.
  EXPECT_NE(later.find("mac-3_3 (3)/mac-3_3.idml"), std::string::npos);
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"out", "r.json", "samples"}));
}

}  // namespace
}  // namespace tvtest
