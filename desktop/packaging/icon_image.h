#ifndef TARNVALE_DESKTOP_PACKAGING_ICON_IMAGE_H_
#define TARNVALE_DESKTOP_PACKAGING_ICON_IMAGE_H_

#include <cstdint>
#include <vector>

namespace tarnvale_gui {

// One square image of an icon container, already encoded as PNG.
struct IconImage {
  int edge = 0;  // pixels
  std::vector<std::uint8_t> png;
};

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_PACKAGING_ICON_IMAGE_H_
