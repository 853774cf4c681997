#ifndef TARNVALE_DESKTOP_GTK_MAIN_THREAD_H_
#define TARNVALE_DESKTOP_GTK_MAIN_THREAD_H_

#include <functional>

namespace tarnvale_gui::framework {

// Runs `work` on the main loop's thread; callable from any thread. Work
// posted after the loop has ended never runs.
void post_to_main(std::function<void()> work);

}  // namespace tarnvale_gui::framework

#endif  // TARNVALE_DESKTOP_GTK_MAIN_THREAD_H_
