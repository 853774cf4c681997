#ifndef TARNVALE_QXP_LAYOUT_CURSOR_H_
#define TARNVALE_QXP_LAYOUT_CURSOR_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tarnvale::qxp::layout {

// Reads numbers and strings from a record stream in the document's byte order.
// Every read is checked against the end before it is made. A read that does
// not fit returns nothing, leaves the position where it was and sets
// failed(); the failure sticks, so every later read fails as well and a
// record can be read field by field and checked once, at its end. A record's
// body is read through a child cursor that cannot leave it.
class Cur {
 public:
  // `base` is the offset of data[0] in the whole stream, for notes.
  Cur(std::span<const std::uint8_t> data, bool big_endian, std::uint64_t base = 0)
      : data_(data), base_(base), big_endian_(big_endian) {}

  std::size_t pos() const { return pos_; }
  // The position in the whole stream, for notes.
  std::uint64_t offset() const { return base_ + pos_; }
  std::size_t len() const { return data_.size(); }
  std::size_t remaining() const { return data_.size() - pos_; }
  bool big_endian() const { return big_endian_; }
  bool failed() const { return failed_; }

  std::optional<std::uint8_t> u8();
  std::optional<std::uint16_t> u16();
  std::optional<std::int16_t> i16();
  std::optional<std::uint32_t> u32();
  std::optional<std::int32_t> i32();
  // A signed 16.16 fixed-point value as points.
  std::optional<double> frac();
  std::optional<std::span<const std::uint8_t>> bytes(std::size_t n);

  bool skip(std::size_t n);
  // Moves to a position from the start of this cursor's bytes; fails past
  // the end.
  bool seek(std::size_t pos);
  // A child cursor over the next `n` bytes; this one moves past them.
  std::optional<Cur> sub(std::size_t n);
  // A copy moved to `pos`, for entries reached through an offset table; the
  // copy has failed when `pos` lies past the end. This cursor is unchanged.
  Cur at(std::size_t pos) const;

  // Skips one length-prefixed record (u32 length, then the body).
  bool skip_record();
  // Like skip_record, but hands back a cursor over the body alone.
  std::optional<Cur> record();

  // A Pascal string when big-endian, NUL-terminated (at most 255 bytes)
  // otherwise; the raw bytes.
  std::optional<std::span<const std::uint8_t>> platform_str();

 private:
  bool fail() {
    failed_ = true;
    return false;
  }

  std::span<const std::uint8_t> data_;
  std::uint64_t base_ = 0;
  std::size_t pos_ = 0;
  bool big_endian_;
  bool failed_ = false;
};

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_CURSOR_H_
