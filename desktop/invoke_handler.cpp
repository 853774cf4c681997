/*
 * Runs the page's commands and turns their outcomes into replies. InvokeHandler::handle checks the
 * name against the command table and spawns a task. The task calls execute_command, which decodes
 * the arguments, runs the command's body and converts its result to JSON. Failures and exceptions
 * become rejections, so the page gets an answer either way.
 */
#include "desktop/invoke_handler.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "desktop/command_args.h"
#include "desktop/commands/preview_files.h"
#include "desktop/commands/thumbnails.h"
#include "desktop/json_values.h"
#include "desktop/platform/allocator_settings.h"

namespace tarnvale_gui {
namespace {

// The sentence goes through Json, so quotes and line breaks in it are escaped and the page
// receives a valid JSON string.
Reply reject(const Failure& failure) { return {false, to_json_text(Json(failure.sentence))}; }

// The converter is called only for a successful outcome; a failure has no value to convert.
template <class T, class ToJson>
Reply answer(const Outcome<T>& outcome, ToJson to_json_value) {
  if (!outcome.ok()) return reject(outcome.error());
  return {true, to_json_text(to_json_value(outcome.value()))};
}

// Lets commands without a result answer with valid JSON, null, instead of empty text.
Json null_value(const std::monostate& /*none*/) { return Json(nullptr); }

}  // namespace

std::string unknown_command_text(std::string_view name) {
  return "command " + std::string(name) + " not found";
}

Reply execute_command(const AppHandle& app, const EngineRun& engine, std::string_view name,
                      const nlohmann::json& args) {
  const ArgReader in(args, name);
  if (name == "run_delvik") {
    auto input_path = in.text("inputPath");
    // Each argument is checked before the next is read. If both inputPath and phase are bad, the
    // rejection is about inputPath.
    if (!input_path.ok()) return reject(input_path.error());
    auto export_dir = in.text_or_null("exportDir");
    if (!export_dir.ok()) return reject(export_dir.error());
    auto phase = in.text("phase");
    if (!phase.ok()) return reject(phase.error());
    // The values are moved out only after all three have decoded, so the body never sees a partial
    // set.
    const RunDelvikArgs run{std::move(input_path).value(), std::move(export_dir).value(),
                            std::move(phase).value()};
    return answer(run_delvik(app, run, engine),
                  [](const DelvikResult& result) { return to_json(result); });
  }
  if (name == "make_thumbnails") {
    auto paths = in.text_list("paths");
    if (!paths.ok()) return reject(paths.error());
    auto max_edge = in.u32("maxEdge");
    if (!max_edge.ok()) return reject(max_edge.error());
    return answer(make_thumbnails(app, paths.value(), max_edge.value()),
                  [](const std::vector<ProofThumb>& thumbs) {
                    Json list = Json::array();
                    for (const ProofThumb& thumb : thumbs) list.push_back(to_json(thumb));
                    return list;
                  });
  }
  if (name == "read_text_snippet") {
    auto path = in.text("path");
    if (!path.ok()) return reject(path.error());
    auto max_chars = in.u64("maxChars");
    if (!max_chars.ok()) return reject(max_chars.error());
    return answer(read_text_snippet(app, path.value(), max_chars.value()),
                  [](const std::string& text) { return Json(text); });
  }
  if (name == "discard_preview_staging") return answer(discard_preview_staging(app), null_value);
  if (name == "reveal_in_folder") {
    auto path = in.text("path");
    if (!path.ok()) return reject(path.error());
    return answer(reveal_in_folder(app, path.value()), null_value);
  }
  // handle filters names first, so a call from there gets here only if a name was added to
  // kCommandNames without a branch above.
  return reject(fail(unknown_command_text(name)));
}

bool InvokeHandler::handle(CommandMessage message) const {
  if (std::find(kCommandNames.begin(), kCommandNames.end(), message.name) == kCommandNames.end()) {
    return false;
  }
  // The task owns the message; the handler keeps nothing of the call.
  auto owned = std::make_shared<CommandMessage>(std::move(message));
  // The application handle and engine are captured by copy, so the running task does not depend on
  // this InvokeHandler staying alive.
  runtime_.spawn([app = app_, engine = engine_, owned] {
    Reply reply;
    // Exceptions are caught inside the task and turned into a reply, so that `respond` below is
    // still reached.
    try {
      reply = execute_command(app, engine, owned->name, owned->args);
    } catch (const std::exception& e) {
      reply = reject(fail(std::string("internal: the command failed unexpectedly: ") + e.what()));
    } catch (...) {
      reply = reject(fail("internal: the command failed unexpectedly"));
    }
    owned->respond(std::move(reply));
    // The desktop's allocator keeps freed blocks while a command runs (the
    // next picture reuses the last one's); once the answer is on its way,
    // what the command freed (an engine run's buffers, a decoded picture:
    // up to a few hundred megabytes) goes back to the system.
    release_freed_memory();
  });
  // True means accepted, not finished: the command may still be running or may fail later.
  return true;
}

}  // namespace tarnvale_gui
