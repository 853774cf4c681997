/*
 * Adapts the C argument array to the C++ desktop mode; a negative count is taken as no arguments.
 */
#include "desktop/app/window_entry.h"

#include <string>
#include <type_traits>
#include <vector>

#include "desktop/app/desktop_app.h"

// The loader casts the symbol to this type, so the two must match.
static_assert(std::is_same_v<decltype(&tarnvale_gui_run_desktop), tarnvale_gui::WindowEntry>);

extern "C" int tarnvale_gui_run_desktop(int count, const char* const* args) {
  const std::vector<std::string> list(args, args + (count > 0 ? count : 0));
  return tarnvale_gui::run_desktop(list);
}
