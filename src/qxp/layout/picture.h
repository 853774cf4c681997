#ifndef TARNVALE_QXP_LAYOUT_PICTURE_H_
#define TARNVALE_QXP_LAYOUT_PICTURE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

// Size of the zero-filled header that a PICT file has in front of the
// picture itself.
constexpr std::size_t kPictFileHeaderSize = 512;

// Follows the picture chain that starts at `picture_block` and cuts out a
// stand-alone file: a PICT picture from a Mac document, a placeable metafile
// or a bitmap from a Windows one. `picture` is absent when the chain is
// empty (and for a bitmap too short to hold its size); a picture of any
// other kind gives a PictureData without bytes. For a reader that holds a
// byte budget: when the chain holds more than `max_bytes`, nothing more is
// read and `over_budget` is set.
struct PictureRead {
  std::optional<PictureData> picture;
  std::size_t chain_bytes = 0;  // what the chain gave
  bool over_budget = false;
};
PictureRead sniff_picture_within(std::span<const std::uint8_t> file, std::uint32_t picture_block,
                                 bool big_endian, std::size_t max_bytes);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_PICTURE_H_
