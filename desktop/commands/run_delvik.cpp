#include "desktop/commands/run_delvik.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "base/utf8_text.h"
#include "desktop/manifest.h"
#include "desktop/platform/digest.h"
#include "desktop/platform/file_access.h"

namespace tarnvale_gui {
namespace {

namespace fs = std::filesystem;

// Every occurrence of `placeholder` replaced by `value`, left to right; the
// inserted text is not searched again.
std::string replace_all(std::string text, std::string_view placeholder, std::string_view value) {
  std::size_t pos = 0;
  while ((pos = text.find(placeholder, pos)) != std::string::npos) {
    text.replace(pos, placeholder.size(), value);
    pos += value.size();
  }
  return text;
}

// Creates a folder with its missing parents (mode 0777 before the umask);
// an existing folder is fine.
std::error_code make_folder(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return ec;
}

// The engine run under a guard: an exception escaping it is a crash, not the
// end of the application.
tarnvale::RunOutcome run_guarded(const EngineRun& engine, tarnvale::Cli cli) {
  try {
    return engine(std::move(cli));
  } catch (...) {
    return {std::string(kEngineCrashMessage), kExitEngineCrash};
  }
}

IntegrityCheck skipped_check() {
  return IntegrityCheck{"", "", false, std::string(kIntegritySkippedNote)};
}

// The report as text: empty when it is missing, unreadable or not UTF-8.
std::string read_report_text(const fs::path& path) {
  auto bytes = read_whole_file(path);
  if (!bytes.ok() || !tarnvale::is_valid_utf8(bytes.value())) return {};
  return std::move(bytes).value();
}

}  // namespace

Json to_json(const IntegrityCheck& check) {
  Json out = Json::object();
  out["algorithm"] = "SHA-256";
  out["before"] = check.before;
  out["after"] = check.after;
  out["verified"] = check.verified;
  if (check.skipped) out["skipped"] = *check.skipped;
  return out;
}

Json to_json(const DelvikResult& result) {
  Json out = Json::object();
  out["exitCode"] = result.exit_code;
  out["reportJson"] = result.report_json;
  out["stderr"] = result.stderr_text;
  out["stdout"] = result.stdout_text;
  out["exportDir"] = result.export_dir;
  out["integrity"] = result.integrity ? to_json(*result.integrity) : Json(nullptr);
  return out;
}

Outcome<DelvikResult> run_delvik(const AppHandle& app, const RunDelvikArgs& args,
                                 const EngineRun& engine) {
  const auto working_or = app.working_folder();
  if (!working_or.ok()) return fail("Could not resolve a working folder: " + working_or.error());
  const fs::path& working = working_or.value();

  auto template_or = args_template_for(args.phase);
  if (!template_or.ok()) return template_or.error();

  // The input is checked before the working folder is touched, so a vanished
  // file leaves the last preview in place.
  const fs::path input(args.input_path);
  std::error_code ec;
  const fs::file_status input_status = fs::status(input, ec);
  if (ec || !fs::exists(input_status)) {
    return fail("The chosen item no longer exists: " + args.input_path);
  }

  fs::remove_all(working, ec);  // a missing folder, or one that will not go, is dealt with below
  if (const auto error = make_folder(working)) {
    return fail("Could not prepare the working folder: " + error.message());
  }

  const fs::path report_path = working / kReportFileName;
  const std::string report_value = tarnvale::path_text(report_path);

  std::string export_value;
  if (!args.export_dir) {
    const fs::path exports = working / kPreviewExportsName;
    if (const auto error = make_folder(exports)) {
      return fail("Could not prepare the preview folder: " + error.message());
    }
    export_value = tarnvale::path_text(exports);
  } else {
    // An empty name would mean whatever folder the app was started in.
    const auto error = args.export_dir->empty() ? std::make_error_code(std::errc::invalid_argument)
                                                : make_folder(fs::path(*args.export_dir));
    if (error) {
      return fail("Could not create the export folder: " + error.message());
    }
    export_value = *args.export_dir;
  }

  std::vector<std::string> command_line = std::move(template_or).value();
  for (std::string& arg : command_line) {
    arg = replace_all(std::move(arg), "{input}", args.input_path);
    arg = replace_all(std::move(arg), "{report}", report_value);
    arg = replace_all(std::move(arg), "{exportDir}", export_value);
  }

  std::optional<std::string> before;
  if (tarnvale::is_regular_file_followed(input)) before = sha256_file(input);

  DelvikResult result;
  auto cli = tarnvale::parse_args_from(command_line);
  if (!cli.ok()) {
    result.exit_code = tarnvale::kExitUsage;
    result.stderr_text = cli.error();
  } else {
    tarnvale::RunOutcome outcome = run_guarded(engine, std::move(cli).value());
    result.exit_code = outcome.code;
    result.stderr_text = std::move(outcome.message);
  }

  if (before && tarnvale::is_regular_file_followed(input)) {
    IntegrityCheck check;
    check.before = std::move(*before);
    check.after = sha256_file(input).value_or("");
    check.verified = !check.after.empty() && check.after == check.before;
    result.integrity = std::move(check);
  } else {
    result.integrity = skipped_check();
  }

  result.report_json = read_report_text(report_path);
  result.export_dir = args.export_dir.value_or("");
  return result;
}

}  // namespace tarnvale_gui
