#ifndef TARNVALE_DESKTOP_SRC_WINDOW_ENTRY_H_
#define TARNVALE_DESKTOP_SRC_WINDOW_ENTRY_H_

// The one entry point of the window module: the shared object beside the
// executable that holds the desktop window with GTK, WebKitGTK and the other
// libraries only the window needs. The executable loads it in desktop mode
// alone, so that headless runs start without those libraries.

namespace tarnvale_gui {

// The entry point's name and type, as the executable looks it up.
inline constexpr const char* kWindowEntryName = "tarnvale_gui_run_desktop";
using WindowEntry = int (*)(int count, const char* const* args);

}  // namespace tarnvale_gui

// Runs the desktop mode with the `count` texts of `args`: the process
// arguments without the program name. Gives the process's exit code.
extern "C" __attribute__((visibility("default"))) int tarnvale_gui_run_desktop(
    int count, const char* const* args);

#endif  // TARNVALE_DESKTOP_SRC_WINDOW_ENTRY_H_
