/*
 * Drives whole runs of `run_capturing` on temporary folders, with a fake in place of the per-file
 * analysis, and compares message, exit code, report text and files left behind. The cases pin an
 * order: the report path is checked, folders are made, inputs are listed and handed to the
 * processor, and the report is written last. Exit code 0 means something was exported or the run
 * was a preview, 1 a folder or report failure, 2 a report path that is also an input, and 3 that
 * nothing was exported. The permission tests repeat the run in a child process as an ordinary
 * user, and get its result back as text.
 */
#include "engine/run_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "engine/run_driver.h"  // twice: the include guard holds
#include "engine/temp_folder.h"
#include "support/ordinary_user.h"

namespace tarnvale {
namespace {

namespace fs = std::filesystem;
using tvtest::names_in;
using tvtest::read_file;
using tvtest::TempFolder;
using tvtest::write_file;

// Compared as a whole string by two tests, so a change of wording in the driver has to be made
// here too. It is expected both for versions that are not decoded and for a document whose reader
// stopped at an undecodable item without noting damage.
const std::string kNothingExported =
    "No files were exported: the document was identified, but this version cannot recover its "
    "contents yet. See the report for details.";
// Expected when the input folder lists no supported file; the processor is then never called, so
// no status can explain the empty result.
const std::string kNoDocumentFound =
    "No files were exported: no QuarkXPress document was found in the input folder. See the "
    "report for details.";

// Stands in for the per-file analysis: records its calls and answers a
// report of `status` that lists an output when `writes` is set.
struct RecordingProcessor {
  struct Call {
    fs::path input;
    fs::path export_dir;
    bool preview;
  };
  // One entry for each input handed over, in the order of the run. An empty list is how the tests
  // show that a run stopped before its inputs.
  std::vector<Call> calls;
  bool writes = false;
  FileStatus status = FileStatus::recovered;

  // The returned function holds `this`, so the processor must outlive the run. Copies of the
  // function all record into the same `calls`, which is why the test can read them afterwards.
  FileProcessor fn() {
    return [this](const fs::path& input, const fs::path& export_dir, bool preview) {
      calls.push_back({input, export_dir, preview});
      FileReport r;
      r.input_path = input;
      r.status = status;
      r.integrity_note = "note for " + input.filename().string();
      if (writes) r.outputs.push_back(export_dir / "written.txt");
      return r;
    };
  }
};

// The braces fill `Cli` by position: input, report, export folder, preview. The first three are
// all strings, so swapping two of them would still compile.
Cli cli_for(const fs::path& input, const fs::path& report, const fs::path& export_dir,
            bool preview = false) {
  return {input.string(), report.string(), export_dir.string(), preview};
}

// Covers the filter and the order together: the extension counts in either case, folders are
// neither listed nor entered, and links are judged by what they lead to.
TEST(ListInputs, SupportedFilesDirectlyInsideSortedByBytes) {
  TempFolder tmp;
  const fs::path in = tmp / "in";
  fs::create_directories(in / "e.qxd");
  // Only the last extension counts, so `x.qxd.bak` is out. `.qxd` is out as well, since a name
  // whose only dot comes first has no extension for `fs::path`, while `.hidden.qxt` has one.
  // `e.qxd` is a folder, so it and the file inside it are left out.
  for (const char* name : {"a.QXD", "b.qxd", "c.txt", "d.qpt", "Zeta.qxd", ".hidden.qxt", "noext",
                           ".qxd", "x.qxd.bak", "e.qxd/f.qxd"}) {
    write_file(in / name, "x");
  }
  // A link to a file is listed under its own name, not its target's, so `b.qxd` is reached twice.
  // The link whose target is missing is dropped.
  fs::create_symlink(in / "b.qxd", in / "link.qxp");
  fs::create_symlink(in / "gone", in / "dangling.qxd");

  auto inputs = list_inputs(in);
  ASSERT_TRUE(inputs.ok()) << inputs.error().message();
  // Byte order puts '.' (0x2E) before 'Z' (0x5A) and 'Z' before 'a' (0x61), so `Zeta.qxd` comes
  // ahead of `a.QXD`. A sort by locale or without regard to case would fail here.
  EXPECT_EQ(*inputs, (std::vector<fs::path>{in / ".hidden.qxt", in / "Zeta.qxd", in / "a.QXD",
                                            in / "b.qxd", in / "d.qpt", in / "link.qxp"}));
}

// A path that is not a folder comes back as it is, with no look at its extension or whether it
// exists. Judging it is left to the processor, which can then report the file by name.
TEST(ListInputs, AnythingElseIsTheOnlyInput) {
  TempFolder tmp;
  write_file(tmp / "notes.txt", "x");
  EXPECT_EQ(*list_inputs(tmp / "notes.txt"), std::vector<fs::path>{tmp / "notes.txt"});
  EXPECT_EQ(*list_inputs(tmp / "missing.qxd"), std::vector<fs::path>{tmp / "missing.qxd"});
}

TEST(RunCapturing, ExitCodes) {
  struct Case {
    const char* name;
    int files;
    bool writes;
    bool preview;
    RunOutcome outcome;
  };
  const Case cases[] = {
      {"a file written", 2, true, false, {"", 0}},
      {"nothing written", 2, false, false, {kNothingExported, 3}},
      {"nothing written in preview", 2, false, true, {"", 0}},
      {"empty folder", 0, true, false, {kNoDocumentFound, 3}},
      {"empty folder in preview", 0, false, true, {"", 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    fs::create_directory(tmp / "in");
    for (int i = 0; i < c.files; ++i) write_file(tmp / "in" / (std::to_string(i) + ".qxd"), "x");
    RecordingProcessor proc;
    proc.writes = c.writes;
    // All cases share a status that says nothing was recovered, yet the first expects code 0. What
    // decides is whether a report lists an output, or whether the run is a preview, not the
    // status.
    proc.status = FileStatus::identified_not_yet_recoverable;
    const RunOutcome outcome =
        run_capturing(cli_for(tmp / "in", tmp / "r.json", tmp / "out", c.preview), proc.fn());
    EXPECT_EQ(outcome, c.outcome);
    ASSERT_EQ(proc.calls.size(), static_cast<std::size_t>(c.files));
    for (const auto& call : proc.calls) {
      EXPECT_EQ(call.export_dir, tmp / "out");
      EXPECT_EQ(call.preview, c.preview);
    }
    const std::string report = read_file(tmp / "r.json");
    // The comma closes the number: without it, a search for 2 would also match 20.
    EXPECT_NE(report.find("\"files_seen\": " + std::to_string(c.files) + ","), std::string::npos);
  }
}

TEST(RunCapturing, NothingExportedSaysWhy) {
  using S = FileStatus;
  struct Input {
    FileStatus status;
    bool identified;         // a version was named
    bool damaged = false;    // the reader noted damage
    bool undecoded = false;  // the reader stopped at an item it cannot decode
  };
  struct Case {
    const char* name;
    std::vector<Input> inputs;
    std::string message;
  };
  const std::string not_a_document =
      "No files were exported: the input is not a QuarkXPress document, or it is damaged beyond "
      "recovery. See the report for details.";
  const std::string unwritten =
      "No files were exported: the document was read, but its files could not be written. See "
      "the report for details.";
  const std::string empty =
      "No files were exported: the document was read, but nothing was found in it to recover. "
      "See the report for details.";
  const std::string damaged =
      "No files were exported: the document is damaged, and nothing in it could be recovered. See "
      "the report for details.";
  const std::string mixed =
      "No files were exported: none of the inputs could be recovered. See the report for details.";
  // A specific message needs one cause shared by all inputs; otherwise the mixed one is used.
  // Foreign and malformed files count as one cause, as do undecoded versions and undecoded items.
  // Damage outranks an undecoded item in the same document. Several inputs switch the wording to
  // the plural, except in the message for undecoded versions, which stays the same.
  const Case cases[] = {
      {"a file that cannot be read",
       {{S::io_error, false}},
       "No files were exported: {in}/0.qxd could not be read (Permission denied). See the report "
       "for details."},
      {"files that cannot be read",
       {{S::io_error, false}, {S::io_error, false}},
       "No files were exported: none of the inputs could be read. See the report for details."},
      {"not a document", {{S::not_quarkxpress, false}}, not_a_document},
      {"damaged", {{S::hostile_or_malformed, false}}, not_a_document},
      {"neither documents nor intact",
       {{S::not_quarkxpress, false}, {S::hostile_or_malformed, false}},
       "No files were exported: the inputs are not QuarkXPress documents, or they are damaged "
       "beyond recovery. See the report for details."},
      {"version 5", {{S::identified_v5_stream_obfuscated, true}}, kNothingExported},
      {"versions not decoded",
       {{S::identified_not_yet_recoverable, true},
        {S::unsupported_version, true},
        {S::identified_v5_stream_obfuscated, true}},
       kNothingExported},
      {"outputs that could not be written", {{S::io_error, true}}, unwritten},
      {"outputs of several that could not be written",
       {{S::io_error, true}, {S::io_error, true}},
       "No files were exported: the documents were read, but their files could not be written. "
       "See the report for details."},
      {"nothing in it", {{S::recovered_empty, true}}, empty},
      {"nothing in them",
       {{S::recovered_empty, true}, {S::recovered_empty, true}},
       "No files were exported: the documents were read, but nothing was found in them to "
       "recover. See the report for details."},
      {"nothing recovered from a damaged document", {{S::recovered_empty, true, true}}, damaged},
      {"nothing recovered past an item not decoded",
       {{S::recovered_empty, true, false, true}},
       kNothingExported},
      {"nothing recovered past an item not decoded, and damaged",
       {{S::recovered_empty, true, true, true}},
       damaged},
      {"an item not decoded beside a version not decoded",
       {{S::recovered_empty, true, false, true}, {S::identified_not_yet_recoverable, true}},
       kNothingExported},
      {"nothing recovered from damaged documents",
       {{S::recovered_empty, true, true}, {S::recovered_empty, true, true}},
       "No files were exported: the documents are damaged, and nothing in them could be "
       "recovered. See the report for details."},
      {"a damaged document beside an empty one",
       {{S::recovered_empty, true, true}, {S::recovered_empty, true}},
       mixed},
      {"unreadable beside not decoded",
       {{S::io_error, false}, {S::identified_not_yet_recoverable, true}},
       mixed},
      {"unwritten beside unreadable", {{S::io_error, true}, {S::io_error, false}}, mixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    fs::create_directory(tmp / "in");
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
      write_file(tmp / "in" / (std::to_string(i) + ".qxd"), "x");
    }
    // Pairs each call with its entry in `c.inputs` by position, which relies on inputs being
    // listed in byte order: `0.qxd`, `1.qxd`, `2.qxd`. More than ten inputs in a case would break
    // the pairing, since `10.qxd` sorts before `2.qxd`.
    std::size_t next = 0;
    const FileProcessor process = [&](const fs::path& input, const fs::path&, bool) {
      FileReport r;
      r.input_path = input;
      // `at` throws if the driver asks for more files than the case has, so an extra call cannot
      // read past the list.
      r.status = c.inputs.at(next).status;
      if (c.inputs.at(next).identified) r.version = "6.5";
      r.damage_noted = c.inputs.at(next).damaged;
      r.undecoded_noted = c.inputs.at(next).undecoded;
      // An `io_error` has two meanings, told apart by the version: without one the input itself
      // could not be read and the reason is kept, with one the document was read but its outputs
      // could not be written.
      if (r.status == S::io_error && !r.version) r.read_error = "Permission denied";
      ++next;
      return r;
    };
    std::string message = c.message;
    // The temporary folder's path is known only now, so the table holds a four-character mark that
    // is replaced here. Only the message for a single unreadable file has it, as it alone names
    // the path.
    if (const auto at = message.find("{in}"); at != std::string::npos) {
      message.replace(at, 4, (tmp / "in").string());
    }
    EXPECT_EQ(run_capturing(cli_for(tmp / "in", tmp / "r.json", tmp / "out"), process),
              (RunOutcome{message, 3}));
    // Shows that each input was processed once, even where the first had already failed.
    EXPECT_EQ(next, c.inputs.size());
  }
}

TEST(RunCapturing, CreatesFoldersAndWritesTheRenderedReport) {
  TempFolder tmp;
  write_file(tmp / "doc.qxd", "x");
  RecordingProcessor proc;
  proc.writes = true;
  const fs::path report = tmp / "reports" / "deep" / "r.json";
  // At 10,000 bytes this is far longer than the report on one file, so writing over it without
  // cutting it short would leave a tail of z's.
  write_file(tmp / "stale.json", std::string(10000, 'z'));
  fs::create_directories(report.parent_path());
  fs::copy_file(tmp / "stale.json", report);

  // None of `a`, `b` and `out` exists yet, so the run has to make the whole chain of export
  // folders.
  const RunOutcome outcome =
      run_capturing(cli_for(tmp / "doc.qxd", report, tmp / "a" / "b" / "out"), proc.fn());
  EXPECT_EQ(outcome, (RunOutcome{"", 0}));
  EXPECT_TRUE(fs::is_directory(tmp / "a" / "b" / "out"));
  ASSERT_EQ(proc.calls.size(), 1u);
  EXPECT_EQ(proc.calls[0].input, tmp / "doc.qxd");

  // The old, longer report is replaced completely. (A single "z" may stand
  // in the temporary folder's path.)
  const std::string text = read_file(report);
  EXPECT_EQ(text.find("zzzz"), std::string::npos);
  EXPECT_EQ(text.substr(0, 2), "{\n");
  EXPECT_NE(text.find("\"integrity_note\": \"note for doc.qxd\","), std::string::npos);
  // The closing text is exactly six characters: two spaces, a bracket, a newline, a brace and a
  // newline. Finding it at the very end shows that nothing follows the report.
  EXPECT_EQ(text.substr(text.size() - 6), "  ]\n}\n");
}

// A missing input still counts as one file and reaches the processor. The code is 3 because the
// fake lists no output, though its status is `recovered`.
TEST(RunCapturing, MissingInputIsOneInput) {
  TempFolder tmp;
  RecordingProcessor proc;
  const RunOutcome outcome =
      run_capturing(cli_for(tmp / "absent.qxd", tmp / "r.json", tmp / "out"), proc.fn());
  EXPECT_EQ(outcome.code, 3);
  ASSERT_EQ(proc.calls.size(), 1u);
  EXPECT_EQ(proc.calls[0].input, tmp / "absent.qxd");
}

// A descriptor number that this process has not open.
int closed_descriptor() {
  // Opening and closing yields a number that was valid a moment ago. The system gives out the
  // lowest free number, so it stays closed only until something opens another descriptor; call
  // this just before it is needed.
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ::close(fd);
  return fd;
}

TEST(RunCapturing, FolderFailuresEndTheRunBeforeAnyInputAndNameThePath) {
  const std::string long_name = std::string(251, 'r') + ".json";  // 256 bytes
  struct Case {
    const char* name;
    std::string report;
    const char* export_dir;
    std::string message;  // after "error: " and the temp folder
    bool export_created;  // the failure comes after the export folder
  };
  // `export_created` shows how far the run got. What the report path alone reveals, such as a
  // folder, a loop or a name too long, is refused before anything is made. A file in the way of
  // the report's folder, or a report path equal to the export folder, shows only once `out`
  // exists. A message about a folder that cannot be made names the blocking file, not the report.
  const Case cases[] = {
      {"export folder is a file", "r.json", "blocker", "/blocker: Not a directory", false},
      {"report folder below a file", "blocker/r.json", "out", "/blocker: Not a directory", true},
      {"report path is a folder", "dir", "out", "/dir: Is a directory", false},
      {"report path is a link to a folder", "dir-link", "out", "/dir-link: Is a directory", false},
      {"report path ends in a separator", "new/", "out", "/new/: Is a directory", false},
      {"report path is the export folder", "out", "out", "/out: Is a directory", true},
      {"report path's links loop", "loop", "out", "/loop: Too many levels of symbolic links",
       false},
      {"report path leads to a descriptor not open", "closed-fd", "out",
       "/closed-fd: Bad file descriptor", false},
      {"report name over 255 bytes", long_name, "out", "/" + long_name + ": File name too long",
       false},
      {"report name over 255 bytes in a folder still to make", "new/" + long_name, "out",
       "/new/" + long_name + ": File name too long", false},
      {"report folder name over 255 bytes", long_name + "/r.json", "out",
       "/" + long_name + "/r.json: File name too long", false},
      {"report path's link leads to a name over 255 bytes", "long-link", "out",
       "/long-link: File name too long", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    write_file(tmp / "blocker", "x");
    write_file(tmp / "doc.qxd", "x");
    fs::create_directory(tmp / "dir");
    // Relative targets are resolved from the folder that holds the link, so these work wherever
    // the temporary folder lies. `loop` leads to itself, which the system gives up on with "Too
    // many levels of symbolic links".
    fs::create_directory_symlink("dir", tmp / "dir-link");
    fs::create_symlink("loop", tmp / "loop");
    fs::create_symlink("/dev/fd/" + std::to_string(closed_descriptor()), tmp / "closed-fd");
    fs::create_symlink(long_name, tmp / "long-link");
    RecordingProcessor proc;
    const RunOutcome outcome =
        run_capturing(cli_for(tmp / "doc.qxd", tmp / c.report, tmp / c.export_dir), proc.fn());
    EXPECT_EQ(outcome, (RunOutcome{"error: " + tmp.path().string() + c.message, 1}));
    EXPECT_TRUE(proc.calls.empty());
    EXPECT_EQ(fs::exists(tmp / "out"), c.export_created);
    // Checked for every case, though only two name it: a refused run must not leave behind a
    // report folder it would have had to make.
    EXPECT_FALSE(fs::exists(tmp / "new"));
    EXPECT_FALSE(fs::exists(tmp / "r.json"));
    EXPECT_TRUE(names_in(tmp / "dir").empty());
  }
}

// A run made in a child process as an ordinary user.
struct ChildRun {
  std::string skipped;  // why no run could be made as one; empty when it ran
  RunOutcome outcome;
  std::size_t inputs_read = 0;
};

// The child tells the inputs read, the code and the message, a line each. A
// child that gives no answer (it could not be started, or it crashed) gives
// code -1 and says so, to fail the test rather than skip it.
ChildRun run_capturing_as_ordinary_user(const Cli& cli, const tvtest::ChildSetup& setup) {
  // The processor lives inside the lambda because what it records in the child's memory is not
  // seen here; only the returned text comes back.
  const tvtest::ChildAnswer answer = tvtest::run_as_ordinary_user(
      [&cli] {
        RecordingProcessor proc;
        proc.writes = true;
        const RunOutcome outcome = run_capturing(cli, proc.fn());
        return std::to_string(proc.calls.size()) + "\n" + std::to_string(outcome.code) + "\n" +
               outcome.message;
      },
      setup);
  ChildRun run;
  run.skipped = answer.skipped;
  // Set before the answer is looked at, so the early return below serves both a skipped run, known
  // by `skipped`, and a child that failed.
  run.outcome = {"the child process gave no answer", -1};
  if (!answer.text) return run;
  std::istringstream lines(*answer.text);
  std::string number;
  std::getline(lines, number);
  run.inputs_read = std::stoul(number);
  std::getline(lines, number);
  run.outcome.code = std::stoi(number);
  // A run that went well sends "1\n0\n" and no third line. This read then finds nothing and
  // empties the message, replacing the text set above. The message goes last and must be a single
  // line, as anything after a newline would be lost.
  std::getline(lines, run.outcome.message);
  return run;
}

// A folder the user cannot write (or reach) refuses the report before
// anything is read or created, whether the report would go straight into
// it, into a folder still to make there or through a link; a pipe, a device
// or the run's own descriptor there is still written into.
TEST(RunCapturing, ReportFolderTheUserCannotWriteIsRefusedBeforeAnyInput) {
  struct Case {
    const char* name;
    const char* cwd;     // in the temp folder
    std::string report;  // as given; "{log}" stands for a descriptor open on rw/log
    const char* lands;   // where the text goes, in the temp folder; empty: refused or a device
    bool refused;
  };
  // A file open to everyone in `ro` is refused all the same, because the report replaces the file
  // and that takes write permission on the folder. Links are judged by the folder they lead to, so
  // one in `ro` that points into `rw` is accepted. Devices and descriptors are written into
  // directly, so their folder does not matter.
  const Case cases[] = {
      {"a read-only folder", ".", "ro/r.json", "", true},
      {"a folder still to make in a read-only one", ".", "ro/new/r.json", "", true},
      {"the current folder, read-only", "ro", "r.json", "", true},
      {"a writable file in a read-only folder", ".", "ro/old.json", "", true},
      {"a link to a read-only folder", ".", "rw/to-ro.json", "", true},
      {"a folder the user cannot search", ".", "locked/r.json", "", true},
      {"a writable folder", ".", "rw/r.json", "rw/r.json", false},
      {"a file there replaced", ".", "rw/old.json", "rw/old.json", false},
      {"the current folder, writable", "rw", "r.json", "rw/r.json", false},
      {"a link from a read-only folder to a writable one", ".", "ro/to-rw.json", "rw/r.json",
       false},
      {"a device in a read-only folder", ".", "/dev/null", "", false},
      {"the run's own descriptor", ".", "/dev/fd/{log}", "rw/log", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp(tvtest::ordinary_user_temp_base());
    fs::permissions(tmp.path(), static_cast<fs::perms>(0755));
    write_file(tmp / "doc.qxd", "x");
    fs::create_directories(tmp / "ro");
    fs::create_directories(tmp / "rw");
    fs::create_directories(tmp / "locked");
    for (const char* file : {"ro/old.json", "rw/old.json", "rw/log"}) {
      write_file(tmp / file, "old");
      // Setting the mode afterwards gets past the umask. With the files writable by everyone, a
      // refusal can only come from the folder.
      fs::permissions(tmp / file, static_cast<fs::perms>(0666));
    }
    fs::create_symlink("../rw/r.json", tmp / "ro" / "to-rw.json");
    fs::create_symlink("../ro/r.json", tmp / "rw" / "to-ro.json");
    // Opened before the child starts and closed only after it ends, so that the number put in for
    // `{log}` is open in the child too. Opening also empties the file, so the report found there
    // later is the run's own.
    const int log = ::open((tmp / "rw" / "log").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(log, 0);
    // Permissions are taken away only once every file and link is in place, since an ordinary user
    // could no longer create them in `ro` afterwards.
    fs::permissions(tmp / "ro", static_cast<fs::perms>(0555));
    fs::permissions(tmp / "rw", static_cast<fs::perms>(0777));
    fs::permissions(tmp / "locked", fs::perms::none);
    std::string report = c.report;
    if (const auto at = report.find("{log}"); at != std::string::npos) {
      report.replace(at, 5, std::to_string(log));
    }

    const ChildRun run = run_capturing_as_ordinary_user(
        {(tmp / "doc.qxd").string(), report, (tmp / "rw" / "out").string(), false},
        {.cwd = tmp / c.cwd, .refused = tmp / "ro", .refused_access = W_OK});
    ::close(log);
    // Must come before the skip, which leaves the test at once, and before `names_in` reads
    // `locked`, which has no permissions at all until then.
    fs::permissions(tmp / "ro", fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(tmp / "locked", fs::perms::owner_all);
    if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;

    const std::vector<std::string> in_ro = {"old.json", "to-rw.json"};
    EXPECT_EQ(names_in(tmp / "ro"), in_ro) << "a file or folder was made in the read-only folder";
    EXPECT_EQ(read_file(tmp / "ro" / "old.json"), "old");
    EXPECT_TRUE(names_in(tmp / "locked").empty());
    if (c.refused) {
      EXPECT_EQ(run.outcome, (RunOutcome{"error: " + report + ": Permission denied", 1}));
      EXPECT_EQ(run.inputs_read, 0u);
      // The list has no `out` and no `r.json`: the refusal came before the export folder was made,
      // and no temporary file stayed behind.
      EXPECT_EQ(names_in(tmp / "rw"), (std::vector<std::string>{"log", "old.json", "to-ro.json"}));
      continue;
    }
    EXPECT_EQ(run.outcome, (RunOutcome{"", 0}));
    EXPECT_EQ(run.inputs_read, 1u);
    // `/dev/null` is accepted but keeps nothing, so for it the outcome and the number of inputs
    // read are all there is to check.
    if (*c.lands != '\0') {
      EXPECT_NE(read_file(tmp / c.lands).find("\"files_seen\": 1,"), std::string::npos);
    }
  }
}

// In a sticky folder, such as /tmp, the system lets only the file's owner,
// the folder's owner or root rename over a file: someone else's report
// there is refused before anything is read, wherever the links to it lie.
TEST(RunCapturing, SomeoneElsesReportInAStickyFolderIsRefusedBeforeAnyInput) {
  struct Case {
    const char* name;
    const char* cwd;     // in the temp folder
    const char* report;  // in the temp folder, or from `cwd` when that is not "."
    const char* lands;   // where the text goes, in the temp folder; empty: refused
  };
  // The folder decides together with the file: someone else's file is refused in `sticky` but
  // replaced in `own`, which is just as sticky but belongs to the user. Someone else's link in
  // `sticky` does no harm, as it is followed and not replaced.
  const Case cases[] = {
      {"someone else's file", ".", "sticky/theirs.json", ""},
      {"someone else's file in the current folder", "sticky", "theirs.json", ""},
      {"a link to someone else's file", ".", "rw/to-theirs.json", ""},
      {"a new name", ".", "sticky/r.json", "sticky/r.json"},
      {"the user's own file", ".", "sticky/mine.json", "sticky/mine.json"},
      {"someone else's file in the user's own folder", ".", "own/theirs.json", "own/theirs.json"},
      {"someone else's link to a writable folder", ".", "sticky/to-rw.json", "rw/r.json"},
  };
  // Only root can make a file that is someone else's for the child.
  const bool as_root = ::geteuid() == 0;
  // Gathers the cases that need root, so that the others still run without it and the skip at the
  // end can name what was not checked.
  std::string left_out;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool refused = *c.lands == '\0';
    if (refused && !as_root) {
      left_out += left_out.empty() ? c.name : std::string(", ") + c.name;
      continue;
    }
    TempFolder tmp(tvtest::ordinary_user_temp_base());
    fs::permissions(tmp.path(), static_cast<fs::perms>(0755));
    write_file(tmp / "doc.qxd", "x");
    for (const char* folder : {"sticky", "own", "rw"}) fs::create_directory(tmp / folder);
    for (const char* file : {"sticky/theirs.json", "sticky/mine.json", "own/theirs.json"}) {
      write_file(tmp / file, "old");
      fs::permissions(tmp / file, static_cast<fs::perms>(0666));
    }
    fs::create_symlink("../sticky/theirs.json", tmp / "rw" / "to-theirs.json");
    fs::create_symlink("../rw/r.json", tmp / "sticky" / "to-rw.json");
    // The leading 1 is the sticky bit. The rest lets everyone write, so a refusal can come only
    // from the rule about owners and not from missing write permission.
    fs::permissions(tmp / "sticky", static_cast<fs::perms>(01777));
    fs::permissions(tmp / "own", static_cast<fs::perms>(01777));
    fs::permissions(tmp / "rw", static_cast<fs::perms>(0777));
    // As root, everything made so far belongs to root, so the user's own file and folder have to
    // be handed over, while `theirs.json` stays root's. Without root they already belong to the
    // user who runs the test.
    if (as_root) {
      ASSERT_EQ(::chown((tmp / "sticky" / "mine.json").c_str(), tvtest::kNobody, tvtest::kNobody),
                0);
      ASSERT_EQ(::chown((tmp / "own").c_str(), tvtest::kNobody, tvtest::kNobody), 0);
    }
    // With another current folder the report stays a bare name such as `theirs.json`. The run must
    // resolve it from that folder, yet repeat it in the message just as it was given.
    const std::string report = *c.cwd == '.' ? (tmp / c.report).string() : c.report;

    const ChildRun run = run_capturing_as_ordinary_user(
        {(tmp / "doc.qxd").string(), report, (tmp / "rw" / "out").string(), false},
        {.cwd = tmp / c.cwd});
    if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;

    if (refused) {
      // This is a different error from the "Permission denied" of a folder that cannot be written:
      // here the folder is writable and only the sticky rule forbids the rename.
      EXPECT_EQ(run.outcome, (RunOutcome{"error: " + report + ": Operation not permitted", 1}));
      EXPECT_EQ(run.inputs_read, 0u);
      EXPECT_EQ(read_file(tmp / "sticky" / "theirs.json"), "old");
      EXPECT_EQ(names_in(tmp / "sticky"),
                (std::vector<std::string>{"mine.json", "theirs.json", "to-rw.json"}));
      EXPECT_EQ(names_in(tmp / "rw"), std::vector<std::string>{"to-theirs.json"});
      continue;
    }
    EXPECT_EQ(run.outcome, (RunOutcome{"", 0}));
    EXPECT_EQ(run.inputs_read, 1u);
    EXPECT_NE(read_file(tmp / c.lands).find("\"files_seen\": 1,"), std::string::npos);
  }
  // Skipping leaves the test at once, so it waits until after the loop; a failure in a case that
  // did run is recorded by then.
  if (!left_out.empty()) {
    GTEST_SKIP() << "left out, as only root can make a file someone else's for the run: "
                 << left_out;
  }
}

TEST(RunCapturing, ReportFailureComesAfterTheInputsAndNamesThePath) {
  TempFolder tmp;
  write_file(tmp / "doc.qxd", "x");
  // The link leads into a folder that does not exist. The checks before the inputs let this pass,
  // so it fails only when the report is written, after the one input was processed.
  fs::create_symlink("missing/r.json", tmp / "r.json");
  RecordingProcessor proc;
  proc.writes = true;
  const RunOutcome outcome =
      run_capturing(cli_for(tmp / "doc.qxd", tmp / "r.json", tmp / "out"), proc.fn());
  EXPECT_EQ(outcome,
            (RunOutcome{"error: " + (tmp / "r.json").string() + ": No such file or directory", 1}));
  EXPECT_EQ(proc.calls.size(), 1u);
  // The failed write leaves the link as it was, neither replaced by a file nor removed. The
  // message above names the link and not its target.
  EXPECT_EQ(fs::read_symlink(tmp / "r.json"), "missing/r.json");
}

// The run lists its input only once its folders exist: an export folder
// that is also the input is an empty folder, not a missing file.
TEST(RunCapturing, ListsTheInputAfterCreatingTheFolders) {
  TempFolder tmp;
  RecordingProcessor proc;
  const RunOutcome outcome =
      run_capturing(cli_for(tmp / "out", tmp / "r.json", tmp / "out"), proc.fn());
  EXPECT_EQ(outcome, (RunOutcome{kNoDocumentFound, 3}));
  EXPECT_TRUE(proc.calls.empty());
  EXPECT_NE(read_file(tmp / "r.json").find("\"files_seen\": 0,"), std::string::npos);
}

// Writing this report would destroy a document, so the clash has its own code, 2, and is found
// before any folder is made. The input is given as a folder, so its files must be compared with
// the report path, not just the input path.
TEST(RunCapturing, ReportPathThatIsAnInputReadsAndCreatesNothing) {
  TempFolder tmp;
  fs::create_directory(tmp / "in");
  write_file(tmp / "in" / "a.qxd", "original");
  RecordingProcessor proc;
  const RunOutcome outcome =
      run_capturing(cli_for(tmp / "in", tmp / "in" / "a.qxd", tmp / "out"), proc.fn());
  EXPECT_EQ(outcome.code, 2);
  EXPECT_NE(outcome.message.find("input file " + (tmp / "in" / "a.qxd").string() + ","),
            std::string::npos);
  EXPECT_TRUE(proc.calls.empty());
  EXPECT_EQ(read_file(tmp / "in" / "a.qxd"), "original");
  // `in` standing alone shows that neither the export folder nor a temporary file was made.
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"in"});
}

}  // namespace
}  // namespace tarnvale
