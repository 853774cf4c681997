#ifndef TARNVALE_TESTS_SUPPORT_DRAWN_PICTURES_H_
#define TARNVALE_TESTS_SUPPORT_DRAWN_PICTURES_H_

// Small pictures that really decode, drawn byte by byte: a harbour at noon
// (a sky, a sea and a sun at `sun_x`) as a Windows bitmap, as a colour PICT
// and as a placeable metafile. They stand inside the sample documents, so
// that what the samples export opens in an image viewer.

#include "support/bytes.h"
#include "support/picture_chain.h"

namespace tvtest {

// A 24-bit bottom-up bitmap file, rows padded to 4 bytes.
ByteVec drawn_bmp(int width, int height, int sun_x);

// A version 2 PICT from its size word on (without the 512-byte file
// header): one 32-bit DirectBitsRect, packed by component. `width` is at
// least 63, so that every row's byte count is a word.
ByteVec drawn_pict_v2(int width, int height, int sun_x);

// A placeable metafile: the header with its checksum, then brushes, two
// rectangles and an ellipse, through the end record.
ByteVec drawn_wmf(int width, int height, int sun_x);

// A picture model whose stream carries the drawn picture of `kind` (kPictV2,
// kWmf or kBmp) where a document keeps it; other kinds keep their pattern.
PictureModel drawn_picture(PictureKind kind, int width, int height, int sun_x);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_DRAWN_PICTURES_H_
