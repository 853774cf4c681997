// Entry point of tarnvale-gui: headless with "--delvik-run", else the
// desktop window.

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "desktop_app.h"
#include "headless.h"

namespace tarnvale_gui {

[[noreturn]] void main(std::vector<std::string> args) {
  if (has_headless_switch(args)) {
    prepare_allocator_for_run();
    std::exit(run_headless(args, std::cerr));
  }
  std::exit(run_desktop(args));
}

}  // namespace tarnvale_gui

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  tarnvale_gui::main(std::move(args));
}
