// Entry point of tarnvale-gui: headless with "--delvik-run", else the
// desktop window.

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "headless.h"

namespace tarnvale_gui {

[[noreturn]] void main(std::vector<std::string> args) {
  if (has_headless_switch(args)) std::exit(run_headless(args, std::cerr));
  std::cerr << "tarnvale-gui: the desktop window is not part of this build; run it with "
            << kHeadlessSwitch << ".\n";
  std::exit(2);
}

}  // namespace tarnvale_gui

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  tarnvale_gui::main(std::move(args));
}
