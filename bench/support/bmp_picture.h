#ifndef TARNVALE_BENCH_SUPPORT_BMP_PICTURE_H_
#define TARNVALE_BENCH_SUPPORT_BMP_PICTURE_H_

// Large Windows bitmaps for the thumbnail benchmark, written byte by byte.

#include <cstdint>

#include "support/bytes.h"

namespace tvbench {

// Bytes of an uncompressed bitmap (BITMAPINFOHEADER, bottom-up rows padded to
// four bytes) of `width` x `height` pixels at 24 bits a pixel, or at 8 bits
// through a 256-entry grey palette. The pixels are gradients with a little
// noise drawn from `seed`, so each picture differs from the next. Empty for
// any other depth, an empty picture or one of 4 GiB or more.
tvtest::ByteVec bmp_picture(std::uint32_t width, std::uint32_t height, std::uint16_t bits_per_pixel,
                            std::uint32_t seed);

// The size in bytes of that file, header included (0 when it cannot be written).
std::uint64_t bmp_file_size(std::uint32_t width, std::uint32_t height,
                            std::uint16_t bits_per_pixel);

}  // namespace tvbench

#endif  // TARNVALE_BENCH_SUPPORT_BMP_PICTURE_H_
