/*
 * Starts the desktop application: it registers the dialog service and the command handler, builds
 * the configuration on a helper thread, then runs the event loop with it. The handler works with
 * the task runtime and is reached by reference from the builder's callback, so both must outlive
 * the loop. A failed configuration ends the process at once, while a failed loop returns its exit
 * code to the caller.
 */
#include "desktop/app/desktop_app.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>

#include "desktop/config/app_config.h"
#include "desktop/config/embedded_assets.h"
#include "desktop/gtk/framework.h"
#include "desktop/invoke_handler.h"
#include "desktop/platform/app_handle.h"
#include "desktop/platform/task_runtime.h"

namespace tarnvale_gui {
namespace {

constexpr std::size_t kConfigStackBytes = std::size_t{8} * 1024 * 1024;
constexpr const char* kConfigThreadName = "tarnvale-config";

// Carries the input to the helper thread and the result back; an empty `config` afterwards means
// failure, with the reason in `error`.
struct ConfigJob {
  AssetTable assets;
  std::optional<AppConfig> config;
  std::string error;
};

void* build_config(void* data) {
  auto& job = *static_cast<ConfigJob*>(data);
  // An exception that left a thread's start function would terminate the process, so it becomes an
  // error text here.
  try {
    auto config = build_app_config(std::move(job.assets));
    if (config) {
      job.config = std::move(config).value();
    } else {
      job.error = config.error();
    }
  } catch (const std::exception& e) {
    job.error = e.what();
  }
  return nullptr;
}

// Builds the configuration on a thread of its own with an 8 MiB stack and
// waits for it. Ends the process with 101 when that fails.
AppConfig config_on_start_thread(AssetTable assets) {
  ConfigJob job{std::move(assets), std::nullopt, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, kConfigStackBytes);
  pthread_t thread{};
  // pthread calls return their error code instead of setting errno, hence `strerror(rc)` below.
  if (rc == 0) rc = pthread_create(&thread, &attr, build_config, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    std::cerr << "unable to create thread with 8MiB stack: " << std::strerror(rc) << '\n';
    std::exit(kExitStartFailure);
  }
  pthread_setname_np(thread, kConfigThreadName);
  // The job lives on this stack frame, so the thread must be finished before it is read or goes
  // away.
  pthread_join(thread, nullptr);
  if (!job.config) {
    std::cerr << "the generated application context failed during creation: " << job.error << '\n';
    std::exit(kExitStartFailure);
  }
  return std::move(*job.config);
}

}  // namespace

int run_desktop(std::span<const std::string> args) {
  framework::Builder builder;
  builder.dialog_service();

  TaskRuntime runtime;
  const InvokeHandler handler(AppHandle::from_environment(), run_engine_in_process, runtime);
  builder.invoke_handler(
      [&handler](CommandMessage message) { return handler.handle(std::move(message)); });

  const AppConfig config = config_on_start_thread(embedded_asset_table());

  framework::RunOptions options;
  options.allow_automation = std::find(args.begin(), args.end(), kAutomationSwitch) != args.end();
  if (auto error = builder.run(config, options)) {
    std::cerr << "error while running the delvik GUI: " << *error << '\n';
    return kExitStartFailure;
  }
  // The runtime's destructor lets commands still running finish their
  // writes before the process ends.
  return 0;
}

}  // namespace tarnvale_gui
