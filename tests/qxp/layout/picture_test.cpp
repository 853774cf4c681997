#include "qxp/layout/picture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "qxp/layout/picture.h"  // twice: the include guard holds
#include "support/picture_chain.h"
#include "support/qxp_file.h"

namespace tarnvale::qxp::layout {
namespace {

using tvtest::ByteVec;
using tvtest::PictureKind;
using tvtest::PictureModel;

ByteVec slice(const ByteVec& s, std::size_t from, std::size_t to) {
  return ByteVec(s.begin() + static_cast<std::ptrdiff_t>(from),
                 s.begin() + static_cast<std::ptrdiff_t>(to));
}

ByteVec pict_file(const ByteVec& s) {
  ByteVec out(512, 0);
  out.insert(out.end(), s.begin() + 4, s.end());
  return out;
}

// What a chain of single blocks gives for `stream`: whole blocks of 252
// payload bytes each, the last one filled up with zeros.
constexpr std::size_t kBlockPayload = 252;

ByteVec single_blocks_payload(ByteVec stream) {
  const std::size_t blocks =
      std::max<std::size_t>(1, (stream.size() + kBlockPayload - 1) / kBlockPayload);
  stream.resize(blocks * kBlockPayload, 0);
  return stream;
}

// The picture of the chain at `block`, read as the layout reader reads it,
// with a budget it never meets.
std::optional<PictureData> picture_at(std::span<const std::uint8_t> file, std::uint32_t block,
                                      bool big_endian) {
  PictureRead read = sniff_picture_within(file, block, big_endian, SIZE_MAX);
  EXPECT_FALSE(read.over_budget);
  return read.picture;
}

// A document of the given byte order holding `model`'s picture chain at the
// returned block.
std::uint32_t write_picture(const PictureModel& model, bool big_endian, bool multi, ByteVec& out) {
  tvtest::HeaderModel h;
  h.big_endian = big_endian;
  tvtest::QxpFile f(h);
  f.block(3)[0] = 0x11;  // a neighbour block, never part of the picture
  const std::uint32_t block = tvtest::add_picture(f, model, multi);
  out = f.take();
  return block;
}

// A chain never gives fewer than 252 bytes, so every stream below is read
// with zeros after its own bytes up to the end of its last block.
TEST(SniffPicture, RecognisesByByteOrderAndSignature) {
  struct Case {
    const char* name;
    bool big_endian;
    PictureModel model;
    std::optional<std::string_view> ext;
    std::size_t from;  // bytes = S[from, to) of the chain's payload, for wmf and bmp
    std::size_t to;
  };
  const Case cases[] = {
      {"PICT v1", true, {PictureKind::kPictV1, 30}, "pict", 0, 0},
      {"PICT v2", true, {PictureKind::kPictV2, 18}, "pict", 0, 0},
      {"PICT v2 without its last version byte",
       true,
       {PictureKind::kPictV2, 17},
       std::nullopt,
       0,
       0},
      {"PICT v1 without its last version byte",
       true,
       {PictureKind::kPictV1, 15},
       std::nullopt,
       0,
       0},
      {"unknown Mac picture", true, {PictureKind::kOther, 300}, std::nullopt, 0, 0},
      {"WMF in a Mac file", true, {PictureKind::kWmf, 100}, std::nullopt, 0, 0},
      {"BMP in a Mac file", true, {PictureKind::kBmp, 100, 20}, std::nullopt, 0, 0},
      {"WMF", false, {PictureKind::kWmf, 100}, "wmf", 46, 252},
      {"WMF key without its second byte", false, {PictureKind::kWmf, 47}, std::nullopt, 0, 0},
      {"BMP, F = 10", false, {PictureKind::kBmp, 60, 10}, "bmp", 46, 252},
      {"BMP, F = 13", false, {PictureKind::kBmp, 60, 13}, "bmp", 46, 252},
      {"BMP, F = 14", false, {PictureKind::kBmp, 200, 14}, "bmp", 46, 60},
      {"BMP, F = 100", false, {PictureKind::kBmp, 200, 100}, "bmp", 46, 146},
      {"BMP, F past the chain", false, {PictureKind::kBmp, 200, 1000}, "bmp", 46, 252},
      {"BMP, F = 2^32 - 1", false, {PictureKind::kBmp, 200, 0xFFFFFFFF}, "bmp", 46, 252},
      {"PICT in a Windows file", false, {PictureKind::kPictV2, 100}, std::nullopt, 0, 0},
      {"unknown Windows picture", false, {PictureKind::kOther, 300}, std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ByteVec stream = tvtest::picture_stream(c.model);
    ASSERT_EQ(stream.size(), c.model.length);
    const ByteVec s = single_blocks_payload(stream);
    ByteVec file;
    const std::uint32_t block = write_picture(c.model, c.big_endian, /*multi=*/false, file);
    const auto pic = picture_at(file, block, c.big_endian);
    ASSERT_TRUE(pic.has_value());
    EXPECT_EQ(pic->ext, c.ext);
    ASSERT_EQ(pic->bytes.has_value(), c.ext.has_value());
    if (!c.ext) continue;
    if (*c.ext == "pict") {
      EXPECT_EQ(*pic->bytes, pict_file(s));
      EXPECT_EQ(pic->bytes->size(), 512 + s.size() - 4);
    } else {
      EXPECT_EQ(*pic->bytes, slice(s, c.from, c.to));
    }
  }
}

// The writer can carry a real bitmap file; the reader copies it out whole,
// so the file decodes as the picture it was.
TEST(SniffPicture, CopiesAWholeBitmapFileOut) {
  const ByteVec bmp = {
      'B',  'M',  58,   0,    0,    0,    0, 0, 0, 0, 54, 0, 0, 0,  // file header
      40,   0,    0,    0,    1,    0,    0, 0, 1, 0, 0,  0,        // size, 1 x 1
      1,    0,    24,   0,    0,    0,    0, 0, 4, 0, 0,  0,        // 24 bits, raw
      0x13, 0x0B, 0,    0,    0x13, 0x0B, 0, 0, 0, 0, 0,  0, 0, 0,
      0,    0,    0x20, 0x40, 0x80, 0,  // one pixel (blue, green, red) and the row's padding
  };
  ASSERT_EQ(bmp.size(), 58u);
  PictureModel model{PictureKind::kBmp};
  model.file = bmp;
  ASSERT_EQ(tvtest::picture_stream(model).size(), 46u + 58u);
  ByteVec file;
  const std::uint32_t block = write_picture(model, /*big_endian=*/false, /*multi=*/false, file);
  const auto pic = picture_at(file, block, false);
  ASSERT_TRUE(pic.has_value());
  EXPECT_EQ(pic->ext, std::optional<std::string_view>("bmp"));
  EXPECT_EQ(pic->bytes, std::optional<ByteVec>(bmp));
}

TEST(SniffPicture, FollowsThePictureChain) {
  struct Case {
    const char* name;
    bool big_endian;
    PictureModel model;
    bool multi;
    std::optional<std::string_view> ext;
    std::size_t from;  // bytes = S[from, to) of the chain's payload, for wmf and bmp
    std::size_t to;
  };
  // One single block gives 252 bytes; a single block and a multi-block run
  // of 2 blocks give 252 + 506.
  const Case cases[] = {
      {"PICT v2, multi-block", true, {PictureKind::kPictV2, 600}, true, "pict", 0, 0},
      {"PICT v1, one block", true, {PictureKind::kPictV1, 200}, false, "pict", 0, 0},
      {"WMF, multi-block", false, {PictureKind::kWmf, 600}, true, "wmf", 46, 758},
      {"BMP, F = 100", false, {PictureKind::kBmp, 200, 100}, false, "bmp", 46, 146},
      {"BMP across blocks", false, {PictureKind::kBmp, 600, 500}, true, "bmp", 46, 546},
      {"unknown picture", false, {PictureKind::kOther, 100}, false, std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteVec file;
    const std::uint32_t block = write_picture(c.model, c.big_endian, c.multi, file);

    ByteVec s = tvtest::picture_stream(c.model);
    s.resize(c.multi ? 252 + 506 : 252, 0);
    const auto pic = picture_at(file, block, c.big_endian);
    ASSERT_TRUE(pic.has_value());
    EXPECT_EQ(pic->ext, c.ext);
    if (!c.ext) {
      EXPECT_FALSE(pic->bytes.has_value());
    } else if (*c.ext == "pict") {
      EXPECT_EQ(pic->bytes, pict_file(s));
    } else {
      EXPECT_EQ(pic->bytes, slice(s, c.from, c.to));
    }
  }
}

TEST(SniffPicture, EmptyChainGivesNothing) {
  tvtest::HeaderModel h;
  tvtest::QxpFile f(h);
  f.block(3);
  const ByteVec file = f.take();
  EXPECT_FALSE(picture_at(file, 0, true).has_value());
  EXPECT_FALSE(picture_at(file, 0, false).has_value());
  EXPECT_FALSE(picture_at(file, 5, true).has_value());
  EXPECT_FALSE(picture_at({}, 1, false).has_value());
}

}  // namespace
}  // namespace tarnvale::qxp::layout
