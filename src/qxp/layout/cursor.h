#ifndef TARNVALE_QXP_LAYOUT_CURSOR_H_
#define TARNVALE_QXP_LAYOUT_CURSOR_H_

#include <cstdint>
#include <optional>
#include <span>

namespace tarnvale::qxp::layout {

// Reads numbers and strings from a record stream in the document's byte order.
// Every read is checked against the end before it is made; a failed read
// returns nothing and leaves the position where it was (platform_str and
// skip_record document their own exceptions).
class Cur {
 public:
  Cur(std::span<const std::uint8_t> data, bool big_endian) : data_(data), big_endian_(big_endian) {}

  std::size_t pos() const { return pos_; }
  std::size_t len() const { return data_.size(); }
  std::size_t remaining() const { return data_.size() - pos_; }
  bool big_endian() const { return big_endian_; }
  std::span<const std::uint8_t> data() const { return data_; }

  std::optional<std::uint8_t> u8();
  std::optional<std::uint16_t> u16();
  std::optional<std::int16_t> i16();
  std::optional<std::uint32_t> u32();
  std::optional<std::int32_t> i32();
  // A signed 16.16 fixed-point value as points.
  std::optional<double> frac();
  std::optional<std::span<const std::uint8_t>> bytes(std::size_t n);

  bool skip(std::size_t n);
  // Moves to an absolute position; fails past the end.
  bool seek(std::size_t pos);

  // Skips one length-prefixed record (u32 length, then the body). On failure
  // the position stays before the length word when fewer than 4 bytes remain,
  // and after it when the body does not fit.
  bool skip_record();
  // Like skip_record, but hands back a cursor over the body alone.
  std::optional<Cur> record();

  // A Pascal string when big-endian, NUL-terminated (at most 255 bytes)
  // otherwise; the raw bytes. On failure the position has moved past what was
  // examined.
  std::optional<std::span<const std::uint8_t>> platform_str();

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool big_endian_;
};

// Reads an unsigned integer of `n` bytes (n <= 4) at `p` in the given order.
std::uint32_t read_uint(const std::uint8_t* p, std::size_t n, bool big_endian);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_CURSOR_H_
