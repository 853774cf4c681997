#ifndef TARNVALE_DESKTOP_CONFIG_APP_ICON_H_
#define TARNVALE_DESKTOP_CONFIG_APP_ICON_H_

// The application icon, drawn from one description at any size: the window
// icon compiled into the program and the packaging files come from here.

#include <cstdint>
#include <vector>

namespace tarnvale_gui {

inline constexpr int kAppIconMaxEdge = 1024;

// The icon at edge x edge pixels, RGBA, rows top to bottom, straight
// (not premultiplied) alpha. An edge outside 1..kAppIconMaxEdge answers an
// empty vector.
std::vector<std::uint8_t> draw_app_icon(int edge);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_CONFIG_APP_ICON_H_
