/*
 * Builds a picture stream as pattern bytes, with either a whole picture file appended or a short
 * signature laid over them, and stores it as a block chain.
 */
#include "support/picture_chain.h"

namespace tvtest {

// Bytes run 3, 10, 17 and so on, and repeat after 256.
std::uint8_t picture_pattern(std::size_t i) {
  return static_cast<std::uint8_t>((i * 7 + 3) & 0xFF);
}

ByteVec picture_stream(const PictureModel& model) {
  if (model.kind != PictureKind::kOther && !model.file.empty()) {
    const bool pict = model.kind == PictureKind::kPictV1 || model.kind == PictureKind::kPictV2;
    // With a file given, `length` plays no part: the size is the prefix plus the file.
    ByteVec s(pict ? 4 : 46);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = picture_pattern(i);
    s.insert(s.end(), model.file.begin(), model.file.end());
    return s;
  }
  ByteVec s(model.length);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = picture_pattern(i);
  // Bytes past the end are dropped: a metafile stream of length 47 keeps only 0xD7.
  auto put = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) {
      if (at < s.size()) s[at] = b;
      ++at;
    }
  };
  const std::uint32_t f = model.bmp_file_size;
  switch (model.kind) {
    case PictureKind::kPictV1:
      put(14, {0x11, 0x01});
      break;
    case PictureKind::kPictV2:
      put(14, {0x00, 0x11, 0x02, 0xFF});
      break;
    case PictureKind::kWmf:
      put(46, {0xD7, 0xCD, 0xC6, 0x9A});
      break;
    case PictureKind::kBmp:
      put(46,
          {'B', 'M', static_cast<std::uint8_t>(f & 0xFF), static_cast<std::uint8_t>(f >> 8 & 0xFF),
           static_cast<std::uint8_t>(f >> 16 & 0xFF), static_cast<std::uint8_t>(f >> 24)});
      break;
    case PictureKind::kOther:
      break;
  }
  return s;
}

std::uint32_t add_picture(QxpFile& file, const PictureModel& model, bool multi_block) {
  return add_chain(file, picture_stream(model), multi_block);
}

}  // namespace tvtest
