/*
 * Feeds picture files to make_thumbnails and decodes the JPEG data URLs it answers with, to check
 * size, colour and order. The fixture sets up an exports folder inside the working folder; add()
 * puts pictures there and thumbs() makes the call. A picture that cannot be shown does not reject
 * the call, it is just absent from the list, so those tests mix bad paths with a good one and look
 * at what is left. An app folder that cannot be resolved does reject it.
 */
#include "desktop/commands/thumbnails.h"

#include <gtest/gtest.h>

#include "desktop/commands/thumbnails.h"  // twice: the include guard holds
#include "desktop/json_values.h"
#include "desktop/shell_support.h"

namespace tarnvale_gui {
namespace {

namespace fs = std::filesystem;
using tvtest::encode_picture;
using tvtest::write_bytes;

class Thumbnails : public ::testing::Test {
 protected:
  // Also creates the folders above it, the working folder among them. exports_ is built from
  // folder_, so folder_ must stay declared first.
  Thumbnails() { fs::create_directories(exports_); }

  // Writes a picture into the exports folder and gives its path.
  std::string add(const std::string& name, const tvtest::Pixels& bytes) {
    write_bytes(exports_ / name, bytes);
    return (exports_ / name).string();
  }

  std::vector<ProofThumb> thumbs(const std::vector<std::string>& paths, std::uint32_t edge) {
    auto result = make_thumbnails(folder_.app(), paths, edge);
    // ASSERT_TRUE cannot be used in a function that returns a value. After a failure the empty
    // list goes back, and the size check in the calling test stops it there.
    EXPECT_TRUE(result.ok());
    return result.ok() ? result.value() : std::vector<ProofThumb>{};
  }

  tvtest::AppFolder folder_;
  fs::path exports_ = folder_.working() / "exports" / "doc";
};

TEST_F(Thumbnails, SizesFollowTheEdgeWithinItsBounds) {
  struct Case {
    int width;
    int height;
    std::uint32_t max_edge;
    std::uint32_t expected_width;
    std::uint32_t expected_height;
  };
  // The longer side takes the edge, which is held between 64 and 400: 0 gives 64 and 10000 gives
  // 400. The other side follows in proportion: 100 x 50 at 240 becomes 240 x 120. A side never
  // reaches 0: 3 * 240 / 1000 is 0.72 and gives 1. Small pictures are enlarged as well.
  const Case cases[] = {
      {100, 50, 240, 240, 120}, {1000, 3, 240, 240, 1}, {3, 1000, 240, 1, 240},
      {100, 50, 0, 64, 32},     {100, 50, 64, 64, 32},  {50, 100, 10000, 200, 400},
      {50, 100, 400, 200, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 std::to_string(c.max_edge));
    // Every round overwrites the same file, so the answer has to come from the bytes on disk at
    // the time of the call.
    const std::string path = add("p.png", encode_picture(c.width, c.height, "png", 200, 40, 10));
    const auto list = thumbs({path}, c.max_edge);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].width, c.expected_width);
    EXPECT_EQ(list[0].height, c.expected_height);
    const auto decoded = tvtest::decode_data_url(list[0].data_url);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, static_cast<int>(c.expected_width));
    EXPECT_EQ(decoded->height, static_cast<int>(c.expected_height));
    EXPECT_TRUE(decoded->jfif_baseline);
    // JPEG is lossy, so a flat colour may come back a few steps off.
    EXPECT_NEAR(decoded->r, 200, 6);
    EXPECT_NEAR(decoded->g, 40, 6);
    EXPECT_NEAR(decoded->b, 10, 6);
  }
}

TEST_F(Thumbnails, EveryDecoderAndTheAnswerInOrder) {
  // The capital extension of "c.JPG" shows that case does not matter when the decoder is chosen.
  const std::vector<std::string> paths = {
      add("a.bmp", encode_picture(10, 20, "bmp", 0, 0, 255)),
      add("b.tif", encode_picture(20, 10, "tiff", 0, 0, 255)),
      add("c.JPG", encode_picture(16, 16, "jpeg", 0, 0, 255)),
      add("d.gif", tvtest::one_pixel_gif()),
      add("e.png", encode_picture(8, 8, "png", 0, 0, 255)),
  };
  const auto list = thumbs(paths, 100);
  ASSERT_EQ(list.size(), 5u);
  const char* names[] = {"a.bmp", "b.tif", "c.JPG", "d.gif", "e.png"};
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(list[i].name, names[i]);
    // The answer holds the path with links resolved, which differs from the one passed in when the
    // temporary folder itself is reached through a link.
    EXPECT_EQ(list[i].source_path, (fs::canonical(exports_) / names[i]).string());
    EXPECT_TRUE(tvtest::decode_data_url(list[i].data_url).has_value());
  }
  // 10 x 20 at edge 100 becomes 50 x 100, and 20 x 10 becomes 100 x 50.
  EXPECT_EQ(list[0].width, 50u);
  EXPECT_EQ(list[1].height, 50u);
  EXPECT_EQ(list[3].width, 100u);  // one pixel grows to the edge

  const Json first = to_json(list[0]);
  std::vector<std::string> keys;
  for (const auto& item : first.items()) keys.push_back(item.key());
  // The keys keep the order in which they were added; sorted keys would put "dataUrl" first.
  EXPECT_EQ(keys, (std::vector<std::string>{"sourcePath", "name", "dataUrl", "width", "height"}));
}

TEST_F(Thumbnails, AlphaIsDroppedNotBlended) {
  // Fully transparent red: the stored colour shows, not a background.
  const std::string path = add("clear.png", encode_picture(4, 4, "png", 255, 0, 0, 0));
  const auto list = thumbs({path}, 64);
  ASSERT_EQ(list.size(), 1u);
  const auto decoded = tvtest::decode_data_url(list[0].data_url);
  ASSERT_TRUE(decoded.has_value());
  // Blending onto white would raise green to 255, and onto black would bring red down to 0. The
  // margins leave room for JPEG loss.
  EXPECT_GT(decoded->r, 240);
  EXPECT_LT(decoded->g, 20);
}

TEST_F(Thumbnails, PicturesThatGiveNoPreviewAreLeftOutSilently) {
  const tvtest::Pixels png = encode_picture(10, 10, "png", 1, 2, 3);
  fs::create_directories(exports_ / "folder.png");
  write_bytes(folder_.outside() / "outside.png", png);
  // The link sits inside the exports folder but its target does not, so the place has to be judged
  // after links are resolved.
  fs::create_symlink(folder_.outside() / "outside.png", exports_ / "link.png");
  fs::create_directories(folder_.outside() / "app-data2");
  write_bytes(folder_.outside() / "app-data2" / "sibling.png", png);
  {
    // One byte over 64 MiB, sparse.
    write_bytes(exports_ / "huge.png", png);
    // Growing the file adds zeros behind a complete picture, so its size is what rules it out and
    // not a decoding error.
    fs::resize_file(exports_ / "huge.png", 67'108'865);
  }

  // Most of these hold the same good PNG, so the name or the place decides: PNG bytes named ".bmp"
  // fail because the extension picks the decoder. The first 40 bytes of a PNG end just after its
  // 33 bytes of signature and header, before any pixel. "kept.png" comes last to show that
  // failures do not end the loop.
  const std::vector<std::string> paths = {
      add("empty.png", {}),
      (exports_ / "folder.png").string(),
      add("png-named.bmp", png),
      add("png-named.txt", png),
      add("noextension", png),
      add("truncated.png", tvtest::Pixels(png.begin(), png.begin() + 40)),
      (exports_ / "huge.png").string(),
      (exports_ / "missing.png").string(),
      (folder_.outside() / "outside.png").string(),
      (exports_ / "link.png").string(),
      (folder_.outside() / "app-data2" / "sibling.png").string(),
      add("kept.png", png),
  };
  const auto list = thumbs(paths, 240);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "kept.png");
}

TEST_F(Thumbnails, DecodingIsBoundedBeforeThePixelsExist) {
  // A one-bit PNG is tiny on disk; decoded as 8-bit RGB(A) at 16384 x 8193
  // it would need more than 512 MiB. The same writer's small picture decodes.
  const std::string small = add("small.png", tvtest::one_bit_png(64, 32));
  // At four bytes a pixel, 16384 x 8192 is exactly 512 MiB, and the one extra row takes it over.
  const std::string big = add("big.png", tvtest::one_bit_png(16384, 8193));
  const auto list = thumbs({small, big}, 64);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "small.png");
  EXPECT_EQ(list[0].height, 32u);
}

TEST_F(Thumbnails, NoAppFolderRejectsTheCall) {
  const auto missing = AppHandle::with_data_dir(folder_.outside() / "no-such-folder");
  // The list is empty, so the refusal shows that the app folder is resolved before any path is
  // looked at.
  const auto result = make_thumbnails(missing, {}, 240);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().sentence.rfind("Could not resolve the app folder: ", 0), 0u);

  const auto empty = make_thumbnails(folder_.app(), {}, 240);
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value().empty());
}

}  // namespace
}  // namespace tarnvale_gui
