/*
 * Drives run_delvik from the chosen input to the answer, mostly with a recording engine and once
 * with the one that runs in process. The fixture writes a three-byte input outside the working
 * folder, and run() packs the arguments into one call. The tests then look at three places: the
 * command line the engine got, the Outcome that came back and the files left on disk. A refusal
 * must come before the engine is called, which the recorded calls show. Once the engine has been
 * called, even a throw comes back as an ok result with an exit code.
 */
#include "desktop/commands/run_delvik.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>
#include <system_error>

#include "desktop/commands/run_delvik.h"  // twice: the include guard holds
#include "desktop/json_values.h"
#include "desktop/shell_support.h"

namespace tarnvale_gui {
namespace {

namespace fs = std::filesystem;
using tarnvale::Cli;
using tarnvale::RunOutcome;
using tvtest::read_file;
using tvtest::write_file;

// The apology a crash of the engine is answered with.
constexpr const char* kCrashSentence =
    "That file defeated the recovery engine. Your original is untouched, and nothing was written.";

// SHA-256 of "abc" (FIPS 180-4, appendix B.1).
constexpr const char* kAbcDigest =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// An app data folder under `base` whose working folder path is 4,090 bytes
// long: the system takes paths of up to 4,095 bytes, so the working folder
// can be made and nothing inside it with a name of more than four letters.
fs::path data_dir_at_path_limit(const fs::path& base) {
  constexpr std::size_t kWorkingLength = 4090;
  // The working folder is the data folder plus "/preview-staging", 16 bytes, so the data folder
  // itself has to be 4,090 - 16 = 4,074 bytes long.
  const std::size_t length = kWorkingLength - std::string_view("/preview-staging").size();
  // Each name stays at 200 letters because common file systems refuse a single name of more than
  // 255 bytes. A round adds a slash and 200 letters, and the loop stops with at most 201 bytes
  // left to fill. `base` must be shorter than the target, or the unsigned subtraction below wraps.
  fs::path dir = base;
  while (dir.native().size() + 1 + 200 < length) dir /= std::string(200, 'd');
  // The 1 taken off pays for the slash that /= puts before the name, so the path ends at exactly
  // `length` bytes.
  dir /= std::string(length - dir.native().size() - 1, 'e');
  return dir;
}

// Stands in for the engine: records the command lines it gets, writes
// `report` to the report path (unless empty) and answers `outcome`.
struct RecordingEngine {
  // Copies of the command lines in the order of the calls; empty means that run_delvik never
  // reached the engine.
  std::vector<Cli> calls;
  // Written to the path the command line names, so it only shows up in the answer if run_delvik
  // reads back from that same path.
  std::string report = "{\"ok\":true}";
  // Error text first, then exit code: the two values that come back as stderr_text and exit_code.
  RunOutcome outcome{"", 0};

  // The returned function holds a pointer to this object, so calls land in `calls` even when the
  // function is copied. The object must outlive each copy.
  EngineRun fn() {
    return [this](Cli cli) {
      calls.push_back(cli);
      if (!report.empty()) write_file(cli.report, report);
      return outcome;
    };
  }
};

// A fresh fixture is built for each test, so recorded calls start empty. Members are set up in the
// order of their declaration: folder_ has to stay above input_, whose path is taken from it, and
// the constructor body writes the file after both exist.
class RunDelvik : public ::testing::Test {
 protected:
  RunDelvik() { write_file(input_, "abc"); }

  // For export_dir, nullopt and "" are different inputs: nullopt lets the engine write to
  // "exports" in the working folder, while "" counts as a chosen folder and is refused.
  Outcome<DelvikResult> run(const std::string& input, std::optional<std::string> export_dir,
                            const std::string& phase, const EngineRun& engine) {
    return run_delvik(folder_.app(), RunDelvikArgs{input, std::move(export_dir), phase}, engine);
  }

  tvtest::AppFolder folder_;
  const fs::path input_ = folder_.outside() / "doc.qxd";
  RecordingEngine engine_;
};

TEST_F(RunDelvik, PreviewFillsTheTemplateAndVerifiesTheInput) {
  const auto result = run(input_.string(), std::nullopt, "preview", engine_.fn());
  ASSERT_TRUE(result.ok()) << result.error().sentence;

  ASSERT_EQ(engine_.calls.size(), 1u);
  const fs::path working = folder_.working();
  // The four values are the input, the report path, the export folder and the preview flag. With
  // no folder chosen, the third one is filled from the working folder.
  EXPECT_EQ(engine_.calls[0], (Cli{input_.string(), (working / "recovery-report.json").string(),
                                   (working / "exports").string(), true}));
  EXPECT_TRUE(fs::is_directory(working / "exports"));
  // The report travels as text, so its quotes arrive escaped inside reportJson. exportDir is empty
  // although the engine was given a folder, because the caller chose none. Comparing the whole
  // text also fixes the order of the keys and the absence of "skipped".
  EXPECT_EQ(to_json_text(to_json(*result)),
            std::string("{\"exitCode\":0,\"reportJson\":\"{\\\"ok\\\":true}\",\"stderr\":\"\","
                        "\"stdout\":\"\",\"exportDir\":\"\",\"integrity\":{\"algorithm\":"
                        "\"SHA-256\",\"before\":\"") +
                kAbcDigest + "\",\"after\":\"" + kAbcDigest + "\",\"verified\":true}}");
}

TEST_F(RunDelvik, ExportCreatesTheChosenFolderAndEmptiesTheWorkingFolder) {
  fs::create_directories(folder_.working());
  // Shows that the folder is emptied before a run: without that, a report or output of an earlier
  // run could pass for a new one.
  write_file(folder_.working() / "stale.txt", "from the last run");
  // None of the three levels exists yet, and the closing slash must survive: both the command line
  // and the answer are compared with this exact text, so a tidied path would fail.
  const std::string chosen = (folder_.outside() / "a" / "b" / "out").string() + "/";

  const auto result = run(input_.string(), chosen, "export", engine_.fn());
  ASSERT_TRUE(result.ok()) << result.error().sentence;
  ASSERT_EQ(engine_.calls.size(), 1u);
  EXPECT_EQ(engine_.calls[0].export_dir, chosen);
  EXPECT_FALSE(engine_.calls[0].preview);
  EXPECT_TRUE(fs::is_directory(chosen));
  EXPECT_EQ(result->export_dir, chosen);
  EXPECT_FALSE(fs::exists(folder_.working() / "stale.txt"));
  // The "exports" folder in the working folder is made for runs without a chosen folder, so it
  // must not turn up here.
  EXPECT_FALSE(fs::exists(folder_.working() / "exports"));
  EXPECT_TRUE(result->integrity->verified);
}

TEST_F(RunDelvik, PhaseOnlyPicksTheTemplate) {
  // An export folder with the preview phase: the folder is used, and the
  // command line still carries "--preview".
  const std::string chosen = (folder_.outside() / "chosen").string();
  ASSERT_TRUE(run(input_.string(), chosen, "preview", engine_.fn()).ok());
  ASSERT_EQ(engine_.calls.size(), 1u);
  EXPECT_EQ(engine_.calls[0].export_dir, chosen);
  EXPECT_TRUE(engine_.calls[0].preview);
}

TEST_F(RunDelvik, RejectionsBeforeTheRunLeaveTheWorkingFolderAlone) {
  // An existence check that follows links finds nothing at the far end, so this input counts as
  // missing although the link itself is there.
  fs::create_symlink(folder_.outside() / "nowhere", folder_.outside() / "dangling.qxd");
  struct Case {
    const char* name;
    std::string input;
    const char* phase;
    std::string sentence;
  };
  const std::string missing = (folder_.outside() / "gone.qxd").string();
  const std::string dangling = (folder_.outside() / "dangling.qxd").string();
  // Phases are compared with their case, so "Export" is refused where "export" runs. For the link,
  // the sentence names the path that was chosen, not the target.
  const Case cases[] = {
      {"capital phase", input_.string(), "Export", "internal: unknown run phase \"Export\""},
      {"missing input", missing, "preview", "The chosen item no longer exists: " + missing},
      {"link to nothing", dangling, "preview", "The chosen item no longer exists: " + dangling},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(folder_.working());
    // Tells whether the checks come first: a call that got as far as preparing the working folder
    // would have removed this file.
    write_file(folder_.working() / "last.txt", "kept");
    const auto result = run(c.input, std::nullopt, c.phase, engine_.fn());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().sentence, c.sentence);
    EXPECT_EQ(read_file(folder_.working() / "last.txt"), "kept");
  }
  EXPECT_TRUE(engine_.calls.empty());
}

TEST_F(RunDelvik, FoldersThatCannotBeMadeRejectTheCall) {
  // No folder can be made below a plain file, whatever the rights of the user, so this blocks both
  // the data folder and the export folder.
  write_file(folder_.outside() / "plain", "a file where a folder should be");
  const auto blocked_app = AppHandle::with_data_dir(folder_.outside() / "plain");
  const auto working =
      run_delvik(blocked_app, {input_.string(), std::nullopt, "preview"}, engine_.fn());
  ASSERT_FALSE(working.ok());
  // rfind with position 0 tests for a prefix. The rest of the sentence is left open, as it depends
  // on the system's message.
  EXPECT_EQ(working.error().sentence.rfind("Could not prepare the working folder: ", 0), 0u);

  const auto exporting =
      run(input_.string(), (folder_.outside() / "plain" / "out").string(), "export", engine_.fn());
  ASSERT_FALSE(exporting.ok());
  EXPECT_EQ(exporting.error().sentence.rfind("Could not create the export folder: ", 0), 0u);

  // An empty folder name would send the outputs to wherever the app was started.
  const auto unnamed = run(input_.string(), "", "export", engine_.fn());
  ASSERT_FALSE(unnamed.ok());
  EXPECT_EQ(unnamed.error().sentence.rfind("Could not create the export folder: ", 0), 0u);

  // A working folder just short of the longest path the system takes: it can
  // be made, its "exports" cannot.
  const auto at_limit = AppHandle::with_data_dir(data_dir_at_path_limit(folder_.outside()));
  const auto preview =
      run_delvik(at_limit, {input_.string(), std::nullopt, "preview"}, engine_.fn());
  ASSERT_FALSE(preview.ok());
  // "/exports" adds 8 bytes, and 4,090 + 8 = 4,098 is over the 4,095 the system takes. The error
  // is known here, so the whole sentence can be compared, with the message text taken from the
  // same library.
  EXPECT_EQ(preview.error().sentence,
            "Could not prepare the preview folder: " +
                std::make_error_code(std::errc::filename_too_long).message());
  // Proves that the first step worked and the refusal came from making "exports" inside it.
  EXPECT_TRUE(fs::is_directory(at_limit.working_folder().value()));
  EXPECT_TRUE(engine_.calls.empty());
}

TEST_F(RunDelvik, NoAppDataFolderRejectsTheCall) {
  // Both variables have to be ruled out, since either could supply a folder; a relative $HOME
  // counts as none. The guards are named so that they last to the end of the test and cover the
  // call.
  const tvtest::ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  const tvtest::ScopedEnv home("HOME", "relative/home");
  const auto result = run_delvik(AppHandle::from_environment(),
                                 {input_.string(), std::nullopt, "preview"}, engine_.fn());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().sentence,
            "Could not resolve a working folder: no home folder: neither $XDG_DATA_HOME nor $HOME "
            "names an absolute folder");
  EXPECT_TRUE(engine_.calls.empty());
}

TEST_F(RunDelvik, FolderInputGetsTheSkippedNote) {
  // A folder has no single digest, yet the run goes ahead: the answer is ok, both digests are
  // empty, verified is false and the note gives the reason.
  const auto result = run(folder_.outside().string(), std::nullopt, "preview", engine_.fn());
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(to_json_text(to_json(*result->integrity)),
            "{\"algorithm\":\"SHA-256\",\"before\":\"\",\"after\":\"\",\"verified\":false,"
            "\"skipped\":\"Input is a folder — per-file checks are done by the tool itself.\"}");
}

TEST_F(RunDelvik, ReplacementsRunOneAfterAnother) {
  // The input is filled into the template before the report path, and the next replacement also
  // searches the text just put in. So "{report}x" in the file name turns into the report path
  // followed by "x", while the part before it stays.
  const fs::path odd = folder_.outside() / "{report}x";
  write_file(odd, "abc");
  ASSERT_TRUE(run(odd.string(), std::nullopt, "preview", engine_.fn()).ok());
  ASSERT_EQ(engine_.calls.size(), 1u);
  EXPECT_EQ(engine_.calls[0].input, (folder_.outside() / "").string() +
                                        (folder_.working() / "recovery-report.json").string() +
                                        "x");
}

TEST_F(RunDelvik, EngineOutcomesComeBackAsAnswers) {
  struct Case {
    const char* name;
    EngineRun engine;
    std::int32_t code;
    std::string stderr_text;
    std::string report;
  };
  // Writes to the path in the command line, as the engine would, so that run_delvik finds the
  // report after the call.
  const auto report_of = [](const Cli& cli, const std::string& text) {
    write_file(cli.report, text);
  };
  // A throw of any type gives 101 and the fixed sentence, never the exception's own text such as
  // "boom". A report written before the throw is still returned. A missing report and one that is
  // not UTF-8 both come back as an empty string, and the engine's own codes, 1 and 3 here, pass
  // through unchanged.
  const Case cases[] = {
      {"exception", [](Cli) -> RunOutcome { throw std::runtime_error("boom"); }, 101,
       kCrashSentence, ""},
      {"something that is not an exception", [](Cli) -> RunOutcome { throw 7; }, 101,
       kCrashSentence, ""},
      {"crash after the report",
       [&](Cli cli) -> RunOutcome {
         report_of(cli, "{}");
         throw std::bad_alloc();
       },
       101, kCrashSentence, "{}"},
      {"driver fails before its report",
       [](Cli) {
         return RunOutcome{"error: no room", 1};
       },
       1, "error: no room", ""},
      {"report not UTF-8",
       [&](Cli cli) {
         report_of(cli, "{\"a\":\"\xFF\"}");
         return RunOutcome{"", 0};
       },
       0, "", ""},
      {"nothing exported",
       [&](Cli cli) {
         report_of(cli, "{\"files\":[]}");
         return RunOutcome{"No files were exported", 3};
       },
       3, "No files were exported", "{\"files\":[]}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rounds share one working folder, so their order matters: the third leaves "{}" as its
    // report and the fourth writes none, yet the fourth must see an empty report.
    const auto result = run(input_.string(), std::nullopt, "preview", c.engine);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->exit_code, c.code);
    EXPECT_EQ(result->stderr_text, c.stderr_text);
    EXPECT_EQ(result->report_json, c.report);
    EXPECT_EQ(result->stdout_text, "");
    // Integrity is about the input alone: the file did not change, so it is verified even when the
    // engine crashed.
    EXPECT_TRUE(result->integrity->verified);
    EXPECT_FALSE(result->integrity->skipped.has_value());
  }
}

TEST(DelvikResultJson, OddBytesInAMessageStayValidJson) {
  // A platform message can name a path that is not UTF-8; the answer must
  // still be sent.
  DelvikResult result;
  // In UTF-8 the byte E9 opens a sequence of three, but the text ends there. It is replaced by
  // U+FFFD, written EF BF BD, instead of making the JSON writer fail.
  result.stderr_text = "error: /data/caf\xE9";
  const std::string text = to_json_text(to_json(result));
  EXPECT_NE(text.find("\"stderr\":\"error: /data/caf\xEF\xBF\xBD\""), std::string::npos) << text;
  // A result whose integrity was never set writes null for it, so the key is present in either
  // case.
  EXPECT_NE(text.find("\"integrity\":null"), std::string::npos);
}

TEST_F(RunDelvik, IntegrityFollowsTheFileThroughTheRun) {
  // The engine call is the moment between the two digests, so a change made inside it shows up in
  // `after` alone.
  const auto changed = run(input_.string(), std::nullopt, "preview", [&](Cli) {
    write_file(input_, "abd");
    return RunOutcome{"", 0};
  });
  ASSERT_TRUE(changed.ok());
  EXPECT_EQ(changed->integrity->before, kAbcDigest);
  EXPECT_NE(changed->integrity->after, kAbcDigest);
  // A SHA-256 digest has 32 bytes, two hex digits each, so `after` is a full digest and not an
  // empty text that merely differs.
  EXPECT_EQ(changed->integrity->after.size(), 64u);
  EXPECT_FALSE(changed->integrity->verified);

  // An input that is gone after the run gets the same note as a folder, and the digest in `before`
  // is left empty instead of standing alone.
  const auto removed = run(input_.string(), std::nullopt, "preview", [&](Cli) {
    fs::remove(input_);
    return RunOutcome{"", 0};
  });
  ASSERT_TRUE(removed.ok());
  EXPECT_EQ(removed->integrity->skipped,
            std::string("Input is a folder — per-file checks are done by the tool itself."));
  EXPECT_EQ(removed->integrity->before, "");
}

TEST_F(RunDelvik, TheEngineRecoversASyntheticFixtureInProcess) {
  const fs::path fixture = folder_.outside() / "Spring issue.qxd";
  write_file(fixture, "TVK-SYNTHETIC-QXD\nversion=4.1\npages=2\ntitle=Spring\ntext=Hello\n");

  const auto preview = run(fixture.string(), std::nullopt, "preview", run_engine_in_process);
  ASSERT_TRUE(preview.ok()) << preview.error().sentence;
  EXPECT_EQ(preview->exit_code, 0);
  EXPECT_EQ(preview->stderr_text, "");
  EXPECT_EQ(preview->report_json, read_file(folder_.working() / "recovery-report.json"));
  EXPECT_NE(preview->report_json.find("\"recovered_synthetic\""), std::string::npos);
  // The outputs go into a folder named after the input, with the space turned into an underscore
  // and the extension dropped.
  EXPECT_TRUE(fs::is_directory(folder_.working() / "exports" / "Spring_issue"));
  EXPECT_TRUE(preview->integrity->verified);

  const fs::path chosen = folder_.outside() / "exported";
  const auto exported = run(fixture.string(), chosen.string(), "export", run_engine_in_process);
  ASSERT_TRUE(exported.ok());
  EXPECT_EQ(exported->exit_code, 0);
  EXPECT_EQ(
      tvtest::names_in(chosen / "Spring_issue"),
      (std::vector<std::string>{"Spring_issue.idml", "Spring_issue.pdf", "Spring_issue.txt"}));
  // The text file holds the title, an empty line and the text, each taken from the fixture's own
  // lines.
  EXPECT_EQ(read_file(chosen / "Spring_issue" / "Spring_issue.txt"), "Spring\n\nHello\n");
}

}  // namespace
}  // namespace tarnvale_gui
