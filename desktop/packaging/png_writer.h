#ifndef TARNVALE_DESKTOP_PACKAGING_PNG_WRITER_H_
#define TARNVALE_DESKTOP_PACKAGING_PNG_WRITER_H_

// A PNG encoder for 8-bit RGBA pictures: enough for the packaging icons.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace tarnvale_gui {

// The picture as PNG (colour type 6, 8 bits, no interlace): the same pixels
// give the same bytes. `rgba` holds the rows top to bottom, 4 bytes a pixel.
// A size of 0, one above kPngMaxEdge, or a pixel buffer of another length
// answers an error.
inline constexpr std::uint32_t kPngMaxEdge = 4096;
tarnvale::Result<std::vector<std::uint8_t>, std::string> encode_png(
    std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_PACKAGING_PNG_WRITER_H_
