#ifndef TARNVALE_DESKTOP_INVOKE_HANDLER_H_
#define TARNVALE_DESKTOP_INVOKE_HANDLER_H_

// The page's commands: their table, the decoding of their arguments, and the
// handler that runs each call as one task on the task runtime.

#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "desktop/commands/run_delvik.h"
#include "desktop/platform/app_handle.h"
#include "desktop/platform/task_runtime.h"

namespace tarnvale_gui {

// The command names, compared exactly and with case.
inline constexpr std::array<std::string_view, 5> kCommandNames = {
    "run_delvik", "make_thumbnails", "read_text_snippet", "discard_preview_staging",
    "reveal_in_folder"};

// An answer to the page: the JSON text of the value (`ok`), or of the
// rejection, a JSON string holding one sentence.
struct Reply {
  bool ok = false;
  std::string json;
};

// One call from the page. `respond` is called exactly once, on a worker thread.
struct CommandMessage {
  std::string name;
  nlohmann::json args;
  std::function<void(Reply)> respond;
};

// The rejection of a name outside the table, which the window's bridge sends.
std::string unknown_command_text(std::string_view name);

// Decodes the arguments in table order and runs the command's body on the
// calling thread. The first argument that does not decode rejects the call
// and the body does not run. `name` must be one of kCommandNames.
Reply execute_command(const AppHandle& app, const EngineRun& engine, std::string_view name,
                      const nlohmann::json& args);

class InvokeHandler {
 public:
  InvokeHandler(AppHandle app, EngineRun engine, TaskRuntime& runtime)
      : app_(std::move(app)), engine_(std::move(engine)), runtime_(runtime) {}

  // For a name in the table: spawns one task that executes the command and
  // answers through `respond`, and answers true at once without waiting for
  // it. Any other name is not handled: false, and nothing is spawned. A body
  // that throws is answered with a rejection, never left unanswered.
  bool handle(CommandMessage message) const;

 private:
  AppHandle app_;
  EngineRun engine_;
  TaskRuntime& runtime_;
};

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_INVOKE_HANDLER_H_
