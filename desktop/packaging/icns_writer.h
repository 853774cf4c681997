#ifndef TARNVALE_DESKTOP_PACKAGING_ICNS_WRITER_H_
#define TARNVALE_DESKTOP_PACKAGING_ICNS_WRITER_H_

// macOS icon sets (.icns) whose images are stored as PNG.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "desktop/packaging/icon_image.h"

namespace tarnvale_gui {

// The icon set with one entry per image, in the given order, each typed by
// its edge: 16 "icp4", 32 "icp5", 64 "icp6", 128 "ic07", 256 "ic08",
// 512 "ic09", 1024 "ic10". No image, another edge, an edge given twice or
// a file beyond 4 GiB answers an error.
tarnvale::Result<std::vector<std::uint8_t>, std::string> encode_icns(
    std::span<const IconImage> images);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_PACKAGING_ICNS_WRITER_H_
