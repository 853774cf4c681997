/*
 * Computes the layout of an uncompressed bitmap, then fills a zeroed buffer with headers, an
 * optional grey palette and pixel rows. The picture writer first asks for the file size and
 * returns nothing when that is 0, so the size function alone decides which shapes and depths are
 * accepted. Both take stride and palette size from the same helpers, which keeps the declared
 * size, the pixel offset and the written rows in agreement.
 */
#include "support/bmp_picture.h"

#include <cstddef>

namespace tvbench {
namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dpi

// Rounds the row's bits up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) /
// 32 = 4 words, so 16 bytes.
std::uint64_t row_bytes(std::uint32_t width, std::uint16_t bits_per_pixel) {
  return (std::uint64_t{width} * bits_per_pixel + 31) / 32 * 4;
}

std::uint32_t palette_bytes(std::uint16_t bits_per_pixel) {
  return bits_per_pixel == 8 ? 256 * 4 : 0;
}

void put_u16le(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put_u32le(std::uint8_t* at, std::uint32_t value) {
  put_u16le(at, value & 0xFFFF);
  put_u16le(at + 2, value >> 16);
}

// A small, fast generator for the noise (xorshift32); never seeded with 0.
struct Noise {
  // Setting the lowest bit keeps the state from being 0, where xorshift would stay for good; seed
  // 0 starts at 1.
  explicit Noise(std::uint32_t seed) : state(seed * 2654435761u | 1u) {}
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  std::uint32_t state;
};

}  // namespace

std::uint64_t bmp_file_size(std::uint32_t width, std::uint32_t height,
                            std::uint16_t bits_per_pixel) {
  if (width == 0 || height == 0 || (bits_per_pixel != 24 && bits_per_pixel != 8)) return 0;
  const std::uint64_t size = kFileHeaderBytes + kInfoHeaderBytes + palette_bytes(bits_per_pixel) +
                             row_bytes(width, bits_per_pixel) * height;
  // The file header stores the size in four bytes, so a larger computed total is refused.
  return size > 0xFFFF'FFFFu ? 0 : size;
}

tvtest::ByteVec bmp_picture(std::uint32_t width, std::uint32_t height, std::uint16_t bits_per_pixel,
                            std::uint32_t seed) {
  const std::uint64_t file_size = bmp_file_size(width, height, bits_per_pixel);
  if (file_size == 0) return {};
  const std::uint32_t pixel_offset =
      kFileHeaderBytes + kInfoHeaderBytes + palette_bytes(bits_per_pixel);
  const std::uint64_t stride = row_bytes(width, bits_per_pixel);

  // The zero fill supplies what is not written below: the reserved header bytes, each palette
  // entry's fourth byte and the row padding.
  tvtest::ByteVec out(static_cast<std::size_t>(file_size), 0);
  std::uint8_t* p = out.data();
  p[0] = 'B';
  p[1] = 'M';
  put_u32le(p + 2, static_cast<std::uint32_t>(file_size));
  put_u32le(p + 10, pixel_offset);
  std::uint8_t* info = p + kFileHeaderBytes;
  put_u32le(info + 0, kInfoHeaderBytes);
  put_u32le(info + 4, width);
  put_u32le(info + 8, height);  // positive: the last row comes first
  put_u16le(info + 12, 1);      // planes
  put_u16le(info + 14, bits_per_pixel);
  put_u32le(info + 16, 0);  // uncompressed
  put_u32le(info + 20, static_cast<std::uint32_t>(stride * height));
  put_u32le(info + 24, kPixelsPerMetre);
  put_u32le(info + 28, kPixelsPerMetre);
  put_u32le(info + 32, bits_per_pixel == 8 ? 256 : 0);
  if (bits_per_pixel == 8) {
    std::uint8_t* palette = info + kInfoHeaderBytes;
    for (std::uint32_t i = 0; i < 256; ++i) {
      const auto grey = static_cast<std::uint8_t>(i);
      palette[i * 4 + 0] = grey;  // blue, green, red, reserved
      palette[i * 4 + 1] = grey;
      palette[i * 4 + 2] = grey;
    }
  }

  Noise noise(seed);
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* row = p + pixel_offset + stride * y;
    const std::uint32_t v = y * 255 / height;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t u = x * 255 / width;
      const std::uint32_t jitter = noise.next() & 0x0F;
      if (bits_per_pixel == 8) {
        // The scaling leaves room for the noise: u and v at 254 give 508 * 15 / 32 = 238, and a
        // jitter of 15 makes 253, still one byte.
        row[x] = static_cast<std::uint8_t>((u + v) * 15 / 32 + jitter);
      } else {
        std::uint8_t* pixel = row + std::size_t{x} * 3;
        pixel[0] = static_cast<std::uint8_t>(v / 2 + jitter);               // blue
        pixel[1] = static_cast<std::uint8_t>((u + v) / 2);                  // green
        pixel[2] = static_cast<std::uint8_t>(255 - u / 2 - (jitter >> 1));  // red
      }
    }
  }
  return out;
}

}  // namespace tvbench
