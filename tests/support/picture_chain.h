#ifndef TARNVALE_TESTS_SUPPORT_PICTURE_CHAIN_H_
#define TARNVALE_TESTS_SUPPORT_PICTURE_CHAIN_H_

// Picture streams as a picture box's chain holds them. A Mac document keeps
// a PICT picture 4 bytes into the stream; a Windows document keeps a
// placeable metafile or a bitmap 46 bytes into it. Every other byte follows
// a fixed pattern so that a copy can be checked.

#include <cstdint>

#include "support/bytes.h"
#include "support/qxp_file.h"

namespace tvtest {

enum class PictureKind { kPictV1, kPictV2, kWmf, kBmp, kOther };

struct PictureModel {
  PictureKind kind = PictureKind::kOther;
  std::size_t length = 200;         // bytes of the stream
  std::uint32_t bmp_file_size = 0;  // the bitmap's own size field (little-endian)
  // A whole picture file of the kind (not kOther): the stream is then pattern
  // bytes up to where a document keeps the picture (4 for a PICT, which is
  // kept from its size word on; 46 otherwise) and this file, so that what the
  // reader copies out is a picture that decodes.
  ByteVec file = {};
};

// Byte i of a stream outside its signature.
std::uint8_t picture_pattern(std::size_t i);

// The stream, exactly `length` bytes (cut where the signature would not fit),
// or the model's picture file after its pattern bytes.
ByteVec picture_stream(const PictureModel& model);

// Writes the stream of `model` as a chain of fresh blocks of `file` and
// returns its first block, the picture box's content id.
std::uint32_t add_picture(QxpFile& file, const PictureModel& model, bool multi_block = false);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_PICTURE_CHAIN_H_
