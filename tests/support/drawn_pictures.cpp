#include "support/drawn_pictures.h"

#include <array>
#include <cstdint>

namespace tvtest {
namespace {

using Rgb = std::array<int, 3>;

constexpr Rgb kSun = {250, 200, 80};

bool in_sun(int x, int from_top, int height, int sun_x) {
  const int dx = x - sun_x;
  const int dy = from_top - height / 4;
  return dx * dx + dy * dy < height * height / 36;
}

// The harbour at pixel (x, from_top): a sun in a sky over a rippled sea.
Rgb harbour(int x, int from_top, int height, int sun_x) {
  if (in_sun(x, from_top, height, sun_x)) return kSun;
  if (from_top < height * 3 / 5) return {120 + from_top, 170, 230};
  return {30, 90 + (x + from_top) % 24, 140};
}

// Runs of PackBits: a repeated byte as (1 - n, byte), other bytes as
// (n - 1, bytes...), at most 128 at a time.
ByteVec pack_bits(const ByteVec& row) {
  ByteVec out;
  std::size_t i = 0;
  while (i < row.size()) {
    std::size_t run = 1;
    while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    std::size_t literal = 1;
    while (i + literal < row.size() && literal < 128 &&
           !(i + literal + 1 < row.size() && row[i + literal] == row[i + literal + 1])) {
      ++literal;
    }
    out.push_back(static_cast<std::uint8_t>(literal - 1));
    out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(i),
               row.begin() + static_cast<std::ptrdiff_t>(i + literal));
    i += literal;
  }
  return out;
}

// QuickDraw rectangles are top, left, bottom, right.
void rect(Bytes& b, int width, int height) { b.i16(0).i16(0).i16(height).i16(width); }

}  // namespace

ByteVec drawn_bmp(int width, int height, int sun_x) {
  const int row = (width * 3 + 3) / 4 * 4;
  const auto pixels = static_cast<std::uint32_t>(row * height);
  Bytes b(false);
  b.ascii("BM").u32(54 + pixels).u32(0).u32(54);
  b.u32(40).i32(width).i32(height);  // rows from the bottom up
  b.u16(1).u16(24).u32(0).u32(pixels).u32(2835).u32(2835).u32(0).u32(0);
  for (int y = 0; y < height; ++y) {
    const int from_top = height - 1 - y;
    for (int x = 0; x < width; ++x) {
      const Rgb c = harbour(x, from_top, height, sun_x);
      b.u8(static_cast<unsigned>(c[2])).u8(static_cast<unsigned>(c[1]));
      b.u8(static_cast<unsigned>(c[0]));
    }
    b.zeros(static_cast<std::size_t>(row - width * 3));
  }
  return b.take();
}

ByteVec drawn_pict_v2(int width, int height, int sun_x) {
  Bytes b(true);
  b.u16(0);  // the size word, set below
  rect(b, width, height);
  b.u16(0x0011).u16(0x02FF);                         // version 2
  b.u16(0x0C00).i16(-2).u16(0).fixed(72).fixed(72);  // extended header
  rect(b, width, height);
  b.u32(0);
  b.u16(0x001E);          // default highlight
  b.u16(0x0001).u16(10);  // clip region
  rect(b, width, height);
  b.u16(0x009A).u32(0x000000FF);                      // DirectBitsRect
  b.u16(static_cast<unsigned>(width * 4) | 0x8000u);  // row bytes of a pixel map
  rect(b, width, height);
  b.u16(0).u16(4).u32(0).fixed(72).fixed(72);            // packed by component
  b.u16(16).u16(32).u16(3).u16(8).u32(0).u32(0).u32(0);  // RGB direct, 32 bits
  rect(b, width, height);                                // source
  rect(b, width, height);                                // destination
  b.u16(0);                                              // source copy
  for (int y = 0; y < height; ++y) {
    ByteVec planes(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
      const Rgb c = harbour(x, y, height, sun_x);
      for (std::size_t k = 0; k < 3; ++k) {
        planes[k * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
            static_cast<std::uint8_t>(c[k]);
      }
    }
    const ByteVec packed = pack_bits(planes);
    b.u16(static_cast<unsigned>(packed.size())).raw(packed);
  }
  b.align(2);
  b.u16(0x00FF);  // end of picture
  b.put_u16_at(0, static_cast<unsigned>(b.size() & 0xFFFF));
  return b.take();
}

ByteVec drawn_wmf(int width, int height, int sun_x) {
  Bytes records(false);
  std::uint32_t max_record = 0;
  auto record = [&](unsigned function, std::initializer_list<int> params) {
    const auto words = static_cast<std::uint32_t>(3 + params.size());
    if (words > max_record) max_record = words;
    records.u32(words).u16(function);
    for (int p : params) records.i16(p);
  };
  // Colours are 0x00BBGGRR, written as two words.
  auto brush = [&](const Rgb& c) {
    const std::uint32_t ref = static_cast<std::uint32_t>(c[0]) |
                              static_cast<std::uint32_t>(c[1]) << 8 |
                              static_cast<std::uint32_t>(c[2]) << 16;
    record(0x02FC, {0, static_cast<int>(ref & 0xFFFF), static_cast<int>(ref >> 16), 0});
    record(0x012D, {1});  // select it (object 1; the pen is object 0)
  };
  const int horizon = height * 3 / 5;
  const int r = height / 6;
  record(0x020B, {0, 0});           // window origin y, x
  record(0x020C, {height, width});  // window extent y, x
  record(0x02FA, {5, 0, 0, 0, 0});  // a null pen: no outlines
  record(0x012D, {0});
  brush({150, 180, 230});
  record(0x041B, {horizon, width, 0, 0});  // the sky: bottom, right, top, left
  record(0x01F0, {1});
  brush({30, 100, 140});
  record(0x041B, {height, width, horizon, 0});
  record(0x01F0, {1});
  brush(kSun);
  record(0x0418, {height / 4 + r, sun_x + r, height / 4 - r, sun_x - r});
  record(0x01F0, {1});
  record(0x0000, {});  // the end record

  Bytes b(false);
  b.u32(0x9AC6CDD7).u16(0);                // key, handle
  b.i16(0).i16(0).i16(width).i16(height);  // bounding box: left, top, right, bottom
  b.u16(96).u32(0);                        // units per inch, reserved
  unsigned checksum = 0;
  for (std::size_t i = 0; i < 20; i += 2) {
    checksum ^= static_cast<unsigned>(b.bytes()[i] | b.bytes()[i + 1] << 8);
  }
  b.u16(checksum);
  const auto words = static_cast<std::uint32_t>(9 + records.size() / 2);
  b.u16(1).u16(9).u16(0x0300).u32(words).u16(2).u32(max_record).u16(0);
  b.raw(records.bytes());
  return b.take();
}

PictureModel drawn_picture(PictureKind kind, int width, int height, int sun_x) {
  PictureModel m{kind};
  switch (kind) {
    case PictureKind::kPictV2:
      m.file = drawn_pict_v2(width, height, sun_x);
      break;
    case PictureKind::kWmf:
      m.file = drawn_wmf(width, height, sun_x);
      break;
    case PictureKind::kBmp:
      m.file = drawn_bmp(width, height, sun_x);
      m.bmp_file_size = static_cast<std::uint32_t>(m.file.size());
      break;
    case PictureKind::kPictV1:
    case PictureKind::kOther:
      break;
  }
  return m;
}

}  // namespace tvtest
