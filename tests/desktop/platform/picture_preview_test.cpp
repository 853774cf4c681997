#include "desktop/platform/picture_preview.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "desktop/platform/picture_preview.h"  // twice: the include guard holds

namespace tarnvale_gui {
namespace {

TEST(FitIntoBox, LongSideBecomesTheEdge) {
  struct Case {
    PixelSize source;
    std::uint32_t edge;
    PixelSize expected;
  };
  const Case cases[] = {
      {{100, 50}, 240, {240, 120}},                               // scaled up
      {{1000, 3}, 240, {240, 1}},                                 // 0.72 rounds to 1
      {{3, 1000}, 240, {1, 240}},    {{5000, 1}, 64, {64, 1}},    // 0.0128 kept at 1
      {{480, 480}, 240, {240, 240}}, {{300, 100}, 64, {64, 21}},  // 21.33
      {{128, 64}, 65, {65, 33}},  // exactly 32.5: a half rounds away from zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source.width) + "x" + std::to_string(c.source.height));
    EXPECT_EQ(fit_into_box(c.source, c.edge), c.expected);
  }
}

TEST(AreaAverage, EachOutputIsTheMeanOfTheAreaItCovers) {
  // Three RGBA pixels in a row into two: the first output covers pixel 0 and
  // half of pixel 1, the second the other half and pixel 2. Alpha is dropped,
  // so the transparent middle pixel's colour still counts.
  const std::uint8_t row[] = {0, 30, 255, 255, 90, 30, 0, 0, 180, 30, 255, 255};
  std::uint8_t out[6] = {};
  area_average_rgb(row, {3, 1}, sizeof row, 4, out, {2, 1}, sizeof out);
  EXPECT_EQ(std::vector<int>(out, out + 6), (std::vector<int>{30, 30, 170, 150, 30, 170}));

  // 2 x 2 RGB into one pixel; the source rows carry two bytes of padding.
  const std::uint8_t square[] = {10, 0, 0, 20, 0, 0, 99, 99,  //
                                 30, 0, 0, 41, 0, 0, 99, 99};
  std::uint8_t one[3] = {};
  area_average_rgb(square, {2, 2}, 8, 3, one, {1, 1}, 3);
  EXPECT_EQ(one[0], 25);  // 25.25

  // One pixel up to 2 x 2: every output covers the same source pixel.
  const std::uint8_t dot[] = {7, 8, 9};
  std::uint8_t grown[12] = {};
  area_average_rgb(dot, {1, 1}, 3, 3, grown, {2, 2}, 6);
  EXPECT_EQ(std::vector<int>(grown, grown + 12),
            (std::vector<int>{7, 8, 9, 7, 8, 9, 7, 8, 9, 7, 8, 9}));
}

TEST(AreaAverage, APictureLargeEnoughForBandsHasEveryRowRight) {
  // 2400 x 3600 into 160 x 240 (enough pixels to split the output rows over
  // several threads where there are cores for it): every output pixel covers
  // exactly a 15 x 15 square of equal source pixels, whose value is built
  // from the square's place, so a row computed twice, skipped or taken from
  // another band's rows shows.
  constexpr std::uint32_t kWidth = 2400;
  constexpr std::uint32_t kHeight = 3600;
  const auto value = [](std::uint32_t x, std::uint32_t y, std::uint32_t channel) {
    return static_cast<std::uint8_t>((7 * y + 3 * x + 50 * channel) % 256);
  };
  std::vector<std::uint8_t> source(std::size_t{kWidth} * kHeight * 3);
  for (std::uint32_t r = 0; r < kHeight; ++r) {
    for (std::uint32_t c = 0; c < kWidth; ++c) {
      for (std::uint32_t k = 0; k < 3; ++k) {
        source[(std::size_t{r} * kWidth + c) * 3 + k] = value(c / 15, r / 15, k);
      }
    }
  }
  const PixelSize to{160, 240};
  ASSERT_EQ(fit_into_box({kWidth, kHeight}, 240), to);
  std::vector<std::uint8_t> target(std::size_t{to.width} * to.height * 3, 0xEE);
  area_average_rgb(source.data(), {kWidth, kHeight}, std::size_t{kWidth} * 3, 3, target.data(), to,
                   std::size_t{to.width} * 3);

  std::size_t wrong = 0;
  for (std::uint32_t y = 0; y < to.height; ++y) {
    for (std::uint32_t x = 0; x < to.width; ++x) {
      for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint8_t got = target[(std::size_t{y} * to.width + x) * 3 + k];
        if (got != value(x, y, k) && wrong++ == 0) {
          ADD_FAILURE() << "first wrong byte at x " << x << ", y " << y << ", channel " << k << ": "
                        << int{got} << " instead of " << int{value(x, y, k)};
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0u);
}

TEST(DecoderFor, ExtensionOnlyAndCaseBlind) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.png", "png"},  {"a.JPG", "jpeg"},  {"a.Jpeg", "jpeg"},     {"a.gif", "gif"},
      {"a.TIF", "tiff"}, {"a.tiff", "tiff"}, {"a.bmp", "bmp"},       {"a.webp", nullptr},
      {"png", nullptr},  {".png", nullptr},  {"a.png.txt", nullptr}, {"a.ico", nullptr},
  };
  for (const auto& [name, decoder] : cases) {
    SCOPED_TRACE(name);
    const auto found = decoder_for(name);
    if (decoder == nullptr) {
      EXPECT_FALSE(found.has_value());
    } else {
      EXPECT_EQ(found, decoder);
    }
  }
}

}  // namespace
}  // namespace tarnvale_gui
