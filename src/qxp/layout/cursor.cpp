/*
 * Implements the checked reads of a record cursor. Numbers, skips and child cursors all go through
 * bytes(), which alone tests the length and moves the position for them; seek() and platform_str()
 * do their own checks. Spans and child cursors are views of the same data, so that data must
 * outlive them.
 */
#include "qxp/layout/cursor.h"

#include <algorithm>

#include "qxp/byte_order.h"

namespace tarnvale::qxp::layout {

std::optional<std::span<const std::uint8_t>> Cur::bytes(std::size_t n) {
  if (failed_ || n > remaining()) {  // never pos_ + n: it could wrap
    fail();
    return std::nullopt;
  }
  auto out = data_.subspan(pos_, n);
  pos_ += n;
  return out;
}

std::optional<std::uint8_t> Cur::u8() {
  auto b = bytes(1);
  if (!b) return std::nullopt;
  return (*b)[0];
}

std::optional<std::uint16_t> Cur::u16() {
  auto b = bytes(2);
  if (!b) return std::nullopt;
  return static_cast<std::uint16_t>(unpack_uint(b->first<2>(), big_endian_));
}

std::optional<std::int16_t> Cur::i16() {
  auto v = u16();
  if (!v) return std::nullopt;
  // Keeps the bit pattern, so 0xFFFF becomes -1.
  return static_cast<std::int16_t>(*v);
}

std::optional<std::uint32_t> Cur::u32() {
  auto b = bytes(4);
  if (!b) return std::nullopt;
  return unpack_uint(b->first<4>(), big_endian_);
}

std::optional<std::int32_t> Cur::i32() {
  auto v = u32();
  if (!v) return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

std::optional<double> Cur::frac() {
  auto v = i32();
  if (!v) return std::nullopt;
  // The raw value 0x00018000 gives 1.5 and 0xFFFF8000 gives -0.5.
  return static_cast<double>(*v) / 65536.0;
}

bool Cur::skip(std::size_t n) { return bytes(n).has_value(); }

bool Cur::seek(std::size_t pos) {
  // The end itself is a valid position; only a read of one byte or more from there fails.
  if (failed_ || pos > data_.size()) return fail();
  pos_ = pos;
  return true;
}

std::optional<Cur> Cur::sub(std::size_t n) {
  // Taken before bytes() moves the position, so the child's offsets count from its own first byte.
  const std::uint64_t start = offset();
  auto body = bytes(n);
  if (!body) return std::nullopt;
  return Cur(*body, big_endian_, start);
}

Cur Cur::at(std::size_t pos) const {
  Cur copy = *this;
  // The copy inherits an earlier failure, so a failed cursor yields only failed copies.
  copy.seek(pos);
  return copy;
}

bool Cur::skip_record() { return record().has_value(); }

std::optional<Cur> Cur::record() {
  const std::size_t start = pos_;
  auto length = u32();
  if (!length) return std::nullopt;
  auto body = sub(*length);
  // The position goes back, but failed() stays set, so the record cannot be retried on this
  // cursor.
  if (!body) pos_ = start;  // the length word is not half read
  return body;
}

std::optional<std::span<const std::uint8_t>> Cur::platform_str() {
  if (failed_ || pos_ >= data_.size()) {
    fail();
    return std::nullopt;
  }
  if (big_endian_) {
    const std::size_t n = data_[pos_];
    // The check above ensures at least the length byte, so the subtraction cannot wrap. A length
    // of 0 gives an empty span and moves one byte.
    if (n > remaining() - 1) {
      fail();
      return std::nullopt;
    }
    auto out = data_.subspan(pos_ + 1, n);
    pos_ += 1 + n;
    return out;
  }
  // A NUL ends the string; a 256th byte that is not NUL means damage.
  const std::size_t max_scan = std::min<std::size_t>(remaining(), 256);
  for (std::size_t i = 0; i < max_scan; ++i) {
    if (data_[pos_ + i] == 0) {
      auto out = data_.subspan(pos_, i);
      pos_ += i + 1;
      return out;
    }
  }
  fail();
  return std::nullopt;
}

}  // namespace tarnvale::qxp::layout
