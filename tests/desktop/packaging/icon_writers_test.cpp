/*
 * Compares the ICO and ICNS containers byte for byte on payloads of a few letters, then checks
 * that both encoders and encode_png return a failed result for input they cannot represent.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "desktop/packaging/icns_writer.h"
#include "desktop/packaging/icns_writer.h"  // twice: the include guards hold
#include "desktop/packaging/ico_writer.h"
#include "desktop/packaging/png_writer.h"

namespace tarnvale_gui {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Payloads stand in for PNG data: the containers copy them as they are.
TEST(IconWriters, IcoDirectoryIsLittleEndianWithZeroFor256) {
  const IconImage images[] = {{16, {'a', 'b', 'c'}}, {256, {'d', 'e'}}};
  const auto ico = encode_ico(images);
  ASSERT_TRUE(ico.ok()) << ico.error();
  // Payloads follow the directory in input order without padding, so the second offset is the
  // first plus its size: 38 + 3 = 41.
  const Bytes expected = {
      0,   0,   1,   0,   2,  0,                                  // reserved, type icon, 2 images
      16,  16,  0,   0,   1,  0, 32, 0, 3, 0, 0, 0, 38, 0, 0, 0,  // 3 bytes at 6 + 2 * 16
      0,   0,   0,   0,   1,  0, 32, 0, 2, 0, 0, 0, 41, 0, 0, 0,  // 256 as 0, 2 bytes at 41
      'a', 'b', 'c', 'd', 'e'};
  EXPECT_EQ(ico.value(), expected);
}

TEST(IconWriters, IcnsLengthsAreBigEndianAndCountTheirHeaders) {
  const IconImage images[] = {{32, {'a', 'b', 'c'}}, {256, {'d'}}};
  const auto icns = encode_icns(images);
  ASSERT_TRUE(icns.ok()) << icns.error();
  // Each block adds 8 header bytes to its payload, giving 3 + 8 = 11 and 1 + 8 = 9. The edge
  // selects the type code: 32 becomes icp5 and 256 becomes ic08.
  const Bytes expected = {'i', 'c', 'n', 's', 0,   0, 0, 28,  // 8 + 11 + 9
                          'i', 'c', 'p', '5', 0,   0, 0, 11, 'a', 'b',
                          'c', 'i', 'c', '0', '8', 0, 0, 0,  9,   'd'};
  EXPECT_EQ(icns.value(), expected);
}

TEST(IconWriters, RejectWhatTheFormatsCannotHold) {
  // An edge of 48 would fit the ICO size byte but is refused for ICNS, as are two images with the
  // same edge.
  const std::vector<IconImage> none;
  const std::vector<IconImage> edge_257 = {{257, {1}}};
  const std::vector<IconImage> edge_0 = {{0, {1}}};
  const std::vector<IconImage> edge_48 = {{48, {1}}};
  const std::vector<IconImage> twice = {{32, {1}}, {32, {2}}};
  EXPECT_FALSE(encode_ico(none).ok());
  EXPECT_FALSE(encode_ico(edge_257).ok());
  EXPECT_FALSE(encode_ico(edge_0).ok());
  EXPECT_FALSE(encode_icns(none).ok());
  EXPECT_FALSE(encode_icns(edge_48).ok());
  EXPECT_FALSE(encode_icns(twice).ok());

  struct Case {
    const char* name;
    std::uint32_t width, height;
    std::size_t bytes;
  };
  // Pixels take four bytes each, so a 2 by 2 image needs exactly 16. The first three rows pass the
  // byte count that fits their dimensions, which leaves the dimensions as the only reason to
  // refuse them.
  const Case cases[] = {{"no width", 0, 1, 0},
                        {"no height", 1, 0, 0},
                        {"too wide", kPngMaxEdge + 1, 1, 4 * (kPngMaxEdge + 1)},
                        {"a byte short", 2, 2, 15},
                        {"a byte over", 2, 2, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes rgba(c.bytes, 0);
    EXPECT_FALSE(encode_png(c.width, c.height, rgba).ok());
  }
}

}  // namespace
}  // namespace tarnvale_gui
