#ifndef TARNVALE_DESKTOP_SRC_WINDOW_LOADER_H_
#define TARNVALE_DESKTOP_SRC_WINDOW_LOADER_H_

// Desktop mode as the executable starts it: by loading the window module.

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace tarnvale_gui {

// Loads the window module named `module_name` from the folder of the running
// executable (never from a search path) and runs the desktop mode in it with
// `args`, the process arguments without the program name. Gives its exit
// code; when the module cannot be loaded or has no entry point, writes
// "error while running the delvik GUI: " and the loader's reason as one line
// to `err` and gives 101.
int run_window_module(std::string_view module_name, std::span<const std::string> args,
                      std::ostream& err);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_SRC_WINDOW_LOADER_H_
