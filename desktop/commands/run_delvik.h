#ifndef TARNVALE_DESKTOP_RUN_DELVIK_H_
#define TARNVALE_DESKTOP_RUN_DELVIK_H_

// The run command: one engine run inside the desktop process, as a preview
// into the working folder or as an export into a folder the user chose, with
// a SHA-256 check that the input was left alone.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/command_result.h"
#include "desktop/json_values.h"
#include "desktop/platform/app_handle.h"
#include "engine/cli.h"
#include "engine/run_driver.h"

namespace tarnvale_gui {

// The one sentence a crash of the engine is answered with.
inline constexpr std::string_view kEngineCrashMessage =
    "That file defeated the recovery engine. Your original is untouched, and nothing was written.";

// Exit code of a run whose engine crashed.
inline constexpr std::int32_t kExitEngineCrash = 101;

// Why an answer carries no digests.
inline constexpr std::string_view kIntegritySkippedNote =
    "Input is a folder — per-file checks are done by the tool itself.";

// The report's name inside the working folder, and a preview's export folder.
inline constexpr std::string_view kReportFileName = "recovery-report.json";
inline constexpr std::string_view kPreviewExportsName = "exports";

struct IntegrityCheck {
  std::string before;  // 64 lower-case hex digits, or empty when skipped
  std::string after;   // empty when skipped or when the second digest failed
  bool verified = false;
  std::optional<std::string> skipped;  // absent whenever a check was made
  friend bool operator==(const IntegrityCheck&, const IntegrityCheck&) = default;
};

struct DelvikResult {
  std::int32_t exit_code = 0;
  std::string report_json;  // empty, never null, when the report cannot be read
  std::string stderr_text;
  std::string stdout_text;  // always empty: the engine prints nothing
  std::string export_dir;   // as the page sent it, or empty
  std::optional<IntegrityCheck> integrity;
};

// {"algorithm":"SHA-256","before":...,"after":...,"verified":...[,"skipped":...]}
Json to_json(const IntegrityCheck& check);

// {"exitCode","reportJson","stderr","stdout","exportDir","integrity"} in that order.
Json to_json(const DelvikResult& result);

// The decoded arguments of the command.
struct RunDelvikArgs {
  std::string input_path;                 // "inputPath"
  std::optional<std::string> export_dir;  // "exportDir": null and absent are alike
  std::string phase;                      // "phase": "preview" or "export"
};

// One engine run; the desktop wires in tarnvale::run_capturing.
using EngineRun = std::function<tarnvale::RunOutcome(tarnvale::Cli)>;

// The command body. Rejects the call (the page gets the sentence) when the
// working folder cannot be named or prepared, the phase or the manifest is
// wrong, the input is gone or the export folder cannot be created; from the
// engine run on, every failure is an answer: a command line that does not
// parse (exit code 2), the run's own code and message, an exception escaping
// `engine` (exit code 101 and kEngineCrashMessage), an unreadable report
// (empty text) or a failed digest.
Outcome<DelvikResult> run_delvik(const AppHandle& app, const RunDelvikArgs& args,
                                 const EngineRun& engine);

// The engine of the desktop: tarnvale::run_capturing with the per-file
// analysis, on the calling thread.
tarnvale::RunOutcome run_engine_in_process(const tarnvale::Cli& cli);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_RUN_DELVIK_H_
