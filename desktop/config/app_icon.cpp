#include "desktop/config/app_icon.h"

#include <algorithm>
#include <cstddef>

namespace tarnvale_gui {
namespace {

// The design, in units of 1/32 of the edge: the brand tint (#3a6ea5) on a
// square from 0.5 to 31.5 with corners rounded at radius 6 (centres at 6.5
// and 25.5), and a light "T" across it: the bar from (7, 7) to (25, 11), the
// stem from (14, 11) to (18, 26). At 32 pixels the pixel centres fall on the
// half units, so the square's edges are whole pixels there.
enum class Paint { kNone, kTint, kLetter };

constexpr std::uint8_t kTint[3] = {0x3a, 0x6e, 0xa5};
constexpr std::uint8_t kLetter[3] = {0xf4, 0xf6, 0xfa};

// Positions are whole numbers in units of 1/scale of a design unit, so the
// result is exact and the same on every machine.
Paint paint_at(std::int64_t u, std::int64_t v, std::int64_t scale) {
  const auto corner_distance = [scale](std::int64_t at) {
    const std::int64_t low = 13 * scale / 2 - at;   // 6.5 units
    const std::int64_t high = at - 51 * scale / 2;  // 25.5 units
    return std::max<std::int64_t>({0, low, high});
  };
  const std::int64_t dx = corner_distance(u);
  const std::int64_t dy = corner_distance(v);
  if (dx * dx + dy * dy > 36 * scale * scale) return Paint::kNone;
  const auto within = [scale](std::int64_t at, std::int64_t from, std::int64_t to) {
    return at >= from * scale && at < to * scale;
  };
  const bool bar = within(v, 7, 11) && within(u, 7, 25);
  const bool stem = within(v, 11, 26) && within(u, 14, 18);
  return bar || stem ? Paint::kLetter : Paint::kTint;
}

}  // namespace

std::vector<std::uint8_t> draw_app_icon(int edge) {
  if (edge < 1 || edge > kAppIconMaxEdge) return {};
  // Up to 32 pixels the icon keeps crisp pixel edges, one sample at each
  // pixel's centre; larger icons smooth the rounded corners with a grid of
  // samples, 4 x 4 at 128 and 8 x 8 at 256.
  const std::int64_t samples = std::clamp(edge / 32, 1, 8);
  const std::int64_t n = edge;
  // Sample (i, j) of pixel (x, y) sits at (x + (i + 0.5) / samples) * 32 / n
  // design units, that is 32 * (2 * samples * x + 2 * i + 1) in units of
  // 1 / (2 * samples * n). Both sides of every test are multiplied up alike;
  // the largest value, 36 * scale^2 at n = 1024, stays far below 2^63.
  const std::int64_t scale = 2 * samples * n;
  const auto at = [samples](std::int64_t pixel, std::int64_t sample) {
    return 32 * (2 * samples * pixel + 2 * sample + 1);
  };
  const std::int64_t total = samples * samples;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(4 * n * n), 0);
  for (std::int64_t y = 0; y < n; ++y) {
    for (std::int64_t x = 0; x < n; ++x) {
      std::int64_t sum[3] = {0, 0, 0};
      std::int64_t covered = 0;
      for (std::int64_t j = 0; j < samples; ++j) {
        for (std::int64_t i = 0; i < samples; ++i) {
          const Paint paint = paint_at(at(x, i), at(y, j), scale);
          if (paint == Paint::kNone) continue;
          const std::uint8_t* rgb = paint == Paint::kLetter ? kLetter : kTint;
          for (int c = 0; c < 3; ++c) sum[c] += rgb[c];
          ++covered;
        }
      }
      if (covered == 0) continue;  // transparent black
      const auto base = static_cast<std::size_t>(4 * (y * n + x));
      for (std::size_t c = 0; c < 3; ++c) {
        px[base + c] = static_cast<std::uint8_t>((sum[c] + covered / 2) / covered);
      }
      px[base + 3] = static_cast<std::uint8_t>((255 * covered + total / 2) / total);
    }
  }
  return px;
}

}  // namespace tarnvale_gui
