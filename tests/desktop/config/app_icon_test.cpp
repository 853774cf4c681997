/*
 * Samples single pixels of the icon that draw_app_icon paints at 32, 128 and 256 pixels, against
 * one design measured in 32 units. Positions in the design are multiplied by edge / 32, and pairs
 * of neighbouring pixels pin each border from both sides. Further tests cover the alpha values at
 * 32, the range of edges that draw anything, and the window icon, which must equal the drawing at
 * 32.
 */
#include "desktop/config/app_icon.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "desktop/config/app_config.h"
#include "desktop/config/app_icon.h"  // twice: the include guard holds

namespace tarnvale_gui {
namespace {

using Rgba = std::array<std::uint8_t, 4>;
// Colour is zero as well as alpha, and the comparison covers all four bytes, so an untouched pixel
// may not carry a leftover tint.
constexpr Rgba kClear = {0, 0, 0, 0};
constexpr Rgba kTint = {0x3a, 0x6e, 0xa5, 0xff};
constexpr Rgba kLetter = {0xf4, 0xf6, 0xfa, 0xff};

// Reads one pixel from rows stored top to bottom. Nothing is checked here: x and y must lie
// between 0 and edge - 1, and the caller has to compare the buffer's size first.
Rgba pixel(const std::vector<std::uint8_t>& px, int edge, int x, int y) {
  const auto at = static_cast<std::size_t>(4 * (y * edge + x));
  return {px[at], px[at + 1], px[at + 2], px[at + 3]};
}

// The design is a rounded square from 0.5 to 31.5 of 32 units (corner
// radius 6), with a "T": bar x 7..25, y 7..11; stem x 14..18, y 11..26.
TEST(AppIcon, SameDesignAtEverySize) {
  struct Case {
    const char* name;
    int edge, x, y;
    Rgba expected;
  };
  // Ends are exclusive: at 256 the bar runs to 25 * 8 = 200, so 199 is its last column. For the
  // corners at 32, the arc's centre is at 6.5 and pixel 1 has its centre at 1.5, which gives the
  // distance of 5. Where the arc cuts a pixel, only alpha drops and the tint keeps its full value.
  // 235 and 240 mirror 20 and 15, as 255 - 20 and 255 - 15.
  const Case cases[] = {
      // 32: one sample at each pixel's centre, so edges are whole pixels.
      {"32 corner", 32, 0, 0, kClear},
      {"32 corner, outside the arc (5^2 + 5^2 > 36)", 32, 1, 1, kClear},
      {"32 corner, inside the arc (4^2 + 4^2 <= 36)", 32, 2, 2, kTint},
      {"32 left edge", 32, 0, 16, kTint},
      {"32 right edge", 32, 31, 16, kTint},
      {"32 bottom edge", 32, 16, 31, kTint},
      {"32 bar, top left", 32, 7, 7, kLetter},
      {"32 left of the bar", 32, 6, 7, kTint},
      {"32 bar, bottom right", 32, 24, 10, kLetter},
      {"32 right of the bar", 32, 25, 10, kTint},
      {"32 under the bar", 32, 7, 11, kTint},
      {"32 stem, bottom", 32, 14, 25, kLetter},
      {"32 under the stem", 32, 14, 26, kTint},
      {"32 right of the stem", 32, 18, 20, kTint},
      // 128: 4 pixels a unit, the half-unit margin is 2 pixels.
      {"128 margin", 128, 1, 64, kClear},
      {"128 left edge", 128, 2, 64, kTint},
      {"128 bar, top left", 128, 28, 28, kLetter},
      {"128 left of the bar", 128, 27, 28, kTint},
      // 256: 8 pixels a unit, a 4-pixel margin.
      {"256 left margin", 256, 3, 128, kClear},
      {"256 left edge", 256, 4, 128, kTint},
      {"256 right edge", 256, 251, 128, kTint},
      {"256 right margin", 256, 252, 128, kClear},
      {"256 top margin", 256, 128, 3, kClear},
      {"256 bar, top left", 256, 56, 56, kLetter},
      {"256 bar, bottom right", 256, 199, 87, kLetter},
      {"256 under the bar", 256, 199, 88, kTint},
      {"256 stem, bottom", 256, 112, 207, kLetter},
      {"256 under the stem", 256, 112, 208, kTint},
      {"256 right of the stem", 256, 144, 150, kTint},
      // The arc crosses these pixels: 15 of their 64 samples are inside,
      // 255 * 15 / 64 = 59.8.
      {"256 arc, top left", 256, 20, 15, {0x3a, 0x6e, 0xa5, 60}},
      {"256 arc, bottom right", 256, 235, 240, {0x3a, 0x6e, 0xa5, 60}},
  };
  std::map<int, std::vector<std::uint8_t>> drawn;  // drawn once per size
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // try_emplace adds an empty buffer only for a new size and otherwise returns the one already
    // drawn; `fresh` tells the two apart.
    auto [it, fresh] = drawn.try_emplace(c.edge);
    if (fresh) it->second = draw_app_icon(c.edge);
    const std::vector<std::uint8_t>& px = it->second;
    // Has to come before pixel(), which would read past the end of a short buffer.
    ASSERT_EQ(px.size(), static_cast<std::size_t>(4 * c.edge * c.edge));
    EXPECT_EQ(pixel(px, c.edge, c.x, c.y), c.expected);
  }
}

TEST(AppIcon, ThirtyTwoPixelsHaveNoSoftEdges) {
  const std::vector<std::uint8_t> px = draw_app_icon(32);
  // Starts at the first alpha byte and goes on by one pixel. With a single sample a pixel is
  // either in or out, so no value between 0 and 255 can arise.
  for (std::size_t at = 3; at < px.size(); at += 4) {
    SCOPED_TRACE(at / 4);
    EXPECT_TRUE(px[at] == 0 || px[at] == 0xff);
  }
}

TEST(AppIcon, EdgesOutsideTheRangeDrawNothing) {
  // Zero, a negative edge and the first one above the limit give an empty buffer instead of an
  // error.
  for (const int edge : {0, -1, kAppIconMaxEdge + 1}) {
    SCOPED_TRACE(edge);
    EXPECT_TRUE(draw_app_icon(edge).empty());
  }
  // The smallest edge that draws: one pixel, four bytes.
  EXPECT_EQ(draw_app_icon(1).size(), 4u);
}

TEST(AppIcon, WindowIconIsTheDrawingAt32) {
  const WindowIconPixels& icon = window_icon_pixels();
  ASSERT_EQ(icon.size(), 4096u);
  const std::vector<std::uint8_t> drawn = draw_app_icon(32);
  // The form with four iterators compares the lengths too, so a longer or shorter drawing fails
  // instead of being read past its end.
  EXPECT_TRUE(std::equal(icon.begin(), icon.end(), drawn.begin(), drawn.end()));
}

}  // namespace
}  // namespace tarnvale_gui
