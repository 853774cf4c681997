#ifndef TARNVALE_DESKTOP_GTK_FRAMEWORK_H_
#define TARNVALE_DESKTOP_GTK_FRAMEWORK_H_

// The desktop web-view framework: one window showing the embedded page over
// GTK 3 and WebKitGTK. This header is all the rest of the shell sees; every
// GTK and WebKit call stays in this folder.

#include <optional>
#include <string>

#include "desktop/bridge/page_channel.h"
#include "desktop/config/app_config.h"

namespace tarnvale_gui::framework {

struct RunOptions {
  // Lets a WebDriver session take control of the window (tests only).
  bool allow_automation = false;
};

class Builder {
 public:
  // The framework's defaults: no dialog service, no page commands.
  Builder() = default;

  // The native file and message dialogs, reachable from the page as granted.
  Builder& dialog_service();

  // Receives every page command that is not a framework service.
  Builder& invoke_handler(PageChannel::Invoke invoke);

  // Opens the window and runs the event loop on the calling thread until the
  // window closes. Nothing when it ran and ended; else what went wrong.
  std::optional<std::string> run(const AppConfig& config, const RunOptions& options);

 private:
  bool dialogs_ = false;
  PageChannel::Invoke invoke_;
};

}  // namespace tarnvale_gui::framework

#endif  // TARNVALE_DESKTOP_GTK_FRAMEWORK_H_
