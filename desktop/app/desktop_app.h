#ifndef TARNVALE_DESKTOP_SRC_DESKTOP_APP_H_
#define TARNVALE_DESKTOP_SRC_DESKTOP_APP_H_

// The desktop mode of tarnvale-gui: the window with the embedded page.

#include <span>
#include <string>
#include <string_view>

namespace tarnvale_gui {

// The exit code of a desktop start-up that failed.
inline constexpr int kExitStartFailure = 101;

// Lets a WebDriver session drive the window; tests pass it, nothing else.
inline constexpr std::string_view kAutomationSwitch = "--automation";

// Builds the application and runs its event loop until the window closes;
// gives the process's exit code (0, or 101 when start-up or the loop fails,
// after one line on standard error). Arguments other than the automation
// switch are ignored.
int run_desktop(std::span<const std::string> args);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_SRC_DESKTOP_APP_H_
