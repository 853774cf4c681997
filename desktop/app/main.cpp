// Entry point of tarnvale-gui: headless with "--delvik-run", else the
// desktop window, which is loaded from its module only then.

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "desktop/app/headless.h"
#include "desktop/app/window_loader.h"
#include "desktop/platform/allocator_settings.h"

namespace tarnvale_gui {

[[noreturn]] void main(std::vector<std::string> args) {
  if (has_headless_switch(args)) {
    prepare_allocator_for_run();
    // A report sent into a pipe whose reader has gone ends the run with
    // "Broken pipe" and code 1, not with the process killed in silence.
    std::signal(SIGPIPE, SIG_IGN);
    std::exit(run_headless(args, std::cerr));
  }
  // Before the module loads: its libraries may start threads of their own.
  prepare_allocator_for_desktop();
  std::exit(run_window_module(TARNVALE_WINDOW_MODULE, args, std::cerr));
}

}  // namespace tarnvale_gui

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  tarnvale_gui::main(std::move(args));
}
