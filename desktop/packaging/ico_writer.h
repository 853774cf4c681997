#ifndef TARNVALE_DESKTOP_PACKAGING_ICO_WRITER_H_
#define TARNVALE_DESKTOP_PACKAGING_ICO_WRITER_H_

// Windows icon files (.ico) whose images are stored as PNG.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "desktop/packaging/icon_image.h"

namespace tarnvale_gui {

// The icon directory and the images in the given order. No image, more
// than 65,535, an edge outside 1..256 or a file beyond 4 GiB answers an
// error.
tarnvale::Result<std::vector<std::uint8_t>, std::string> encode_ico(
    std::span<const IconImage> images);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_PACKAGING_ICO_WRITER_H_
