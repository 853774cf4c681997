// tarnvale-gui's headless mode alone, linked without the desktop window:
// what a run costs without loading the window's libraries (GTK, WebKitGTK
// and the 170 shared objects they bring, about 0.1 s and 45 MB at start-up).
// bench/run-e2e --gui times it beside the real executable.

#include <iostream>
#include <string>
#include <vector>

#include "headless.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (!tarnvale_gui::has_headless_switch(args)) {
    std::cerr << tarnvale_gui::kUsageLine << '\n';
    return 2;
  }
  tarnvale_gui::prepare_allocator_for_run();
  return tarnvale_gui::run_headless(args, std::cerr);
}
