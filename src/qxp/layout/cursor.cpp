#include "qxp/layout/cursor.h"

namespace tarnvale::qxp::layout {

std::uint32_t read_uint(const std::uint8_t* p, std::size_t n, bool big_endian) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    v = (v << 8) | p[big_endian ? i : n - 1 - i];
  }
  return v;
}

std::optional<std::span<const std::uint8_t>> Cur::bytes(std::size_t n) {
  if (n > remaining()) return std::nullopt;  // never pos_ + n: it could wrap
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
  return static_cast<std::uint16_t>(read_uint(b->data(), 2, big_endian_));
}

std::optional<std::int16_t> Cur::i16() {
  auto v = u16();
  if (!v) return std::nullopt;
  return static_cast<std::int16_t>(*v);
}

std::optional<std::uint32_t> Cur::u32() {
  auto b = bytes(4);
  if (!b) return std::nullopt;
  return read_uint(b->data(), 4, big_endian_);
}

std::optional<std::int32_t> Cur::i32() {
  auto v = u32();
  if (!v) return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

std::optional<double> Cur::frac() {
  auto v = i32();
  if (!v) return std::nullopt;
  return static_cast<double>(*v) / 65536.0;
}

bool Cur::skip(std::size_t n) { return bytes(n).has_value(); }

bool Cur::seek(std::size_t pos) {
  if (pos > data_.size()) return false;
  pos_ = pos;
  return true;
}

bool Cur::skip_record() { return record().has_value(); }

std::optional<Cur> Cur::record() {
  auto length = u32();
  if (!length) return std::nullopt;
  auto body = bytes(*length);
  if (!body) return std::nullopt;
  return Cur(*body, big_endian_);
}

std::optional<std::span<const std::uint8_t>> Cur::platform_str() {
  if (pos_ >= data_.size()) return std::nullopt;
  if (big_endian_) {
    const std::uint8_t n = data_[pos_++];
    return bytes(n);
  }
  const std::size_t start = pos_;
  while (pos_ < data_.size()) {
    const std::uint8_t c = data_[pos_++];
    if (c == 0) return data_.subspan(start, pos_ - 1 - start);
    if (pos_ - start == 256) return std::nullopt;  // a 256th byte that is not NUL
  }
  return std::nullopt;
}

}  // namespace tarnvale::qxp::layout
