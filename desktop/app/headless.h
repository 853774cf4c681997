#ifndef TARNVALE_DESKTOP_HEADLESS_H_
#define TARNVALE_DESKTOP_HEADLESS_H_

// The executable's headless mode: one engine run without any window.

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace tarnvale_gui {

// The exact argument that selects headless mode.
inline constexpr std::string_view kHeadlessSwitch = "--delvik-run";

inline constexpr std::string_view kUsageLine =
    "usage: tarnvale-gui --delvik-run --input <file|dir> --report <out.json> --export-dir <dir>";

// Whether the switch stands anywhere in the arguments, as a whole argument.
bool has_headless_switch(std::span<const std::string> args);

// Sets the C library's allocator up for one engine run in this process
// (nothing where there is no such setting): large buffers come from the
// heap and freed ones are reused, instead of each being mapped afresh.
void prepare_allocator_for_run();

// Runs the engine with the arguments less every copy of the switch. Writes
// the parser's error and the usage line, or the run's message, to `err`
// (each on a line of its own) and gives the exit code.
std::int32_t run_headless(std::span<const std::string> args, std::ostream& err);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_HEADLESS_H_
