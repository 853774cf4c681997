/*
 * Appends values to one growing byte vector. Multi-byte integers make room first and then go
 * through put_u16_at or put_u32_at, so appending and later patching share the same byte order
 * code. The appenders return the builder, so calls chain.
 */
#include "support/bytes.h"

#include <cmath>

namespace tvtest {

Bytes& Bytes::u8(unsigned v) {
  out_.push_back(static_cast<std::uint8_t>(v & 0xFFu));
  return *this;
}

Bytes& Bytes::u16(unsigned v) {
  out_.resize(out_.size() + 2);
  put_u16_at(out_.size() - 2, v);
  return *this;
}

Bytes& Bytes::u32(std::uint32_t v) {
  out_.resize(out_.size() + 4);
  put_u32_at(out_.size() - 4, v);
  return *this;
}

// Scales by 65536 and rounds halves away from zero: 1.5 becomes 98304, or 0x00018000.
Bytes& Bytes::fixed(double v) { return i32(static_cast<std::int32_t>(std::llround(v * 65536.0))); }

Bytes& Bytes::zeros(std::size_t n) { return fill(n, 0); }

Bytes& Bytes::fill(std::size_t n, std::uint8_t value) {
  out_.insert(out_.end(), n, value);
  return *this;
}

Bytes& Bytes::raw(const ByteVec& v) {
  out_.insert(out_.end(), v.begin(), v.end());
  return *this;
}

Bytes& Bytes::ascii(std::string_view s) {
  out_.insert(out_.end(), s.begin(), s.end());
  return *this;
}

Bytes& Bytes::platform_str(std::string_view s) {
  // The length byte keeps only the low eight bits of the size, so the text must stay within 255
  // bytes.
  if (big_endian_) {
    u8(static_cast<unsigned>(s.size()));
    return ascii(s);
  }
  ascii(s);
  return u8(0);
}

Bytes& Bytes::record(const ByteVec& body) {
  u32(static_cast<std::uint32_t>(body.size()));
  return raw(body);
}

// Counts from this builder's first byte; n must not be zero.
Bytes& Bytes::align(std::size_t n) {
  while (out_.size() % n != 0) out_.push_back(0);
  return *this;
}

// Both bytes must already exist, as the offset is not checked.
void Bytes::put_u16_at(std::size_t offset, unsigned v) {
  const auto hi = static_cast<std::uint8_t>((v >> 8) & 0xFFu);
  const auto lo = static_cast<std::uint8_t>(v & 0xFFu);
  out_[offset] = big_endian_ ? hi : lo;
  out_[offset + 1] = big_endian_ ? lo : hi;
}

void Bytes::put_u32_at(std::size_t offset, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    const int shift = big_endian_ ? 24 - 8 * i : 8 * i;
    out_[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((v >> shift) & 0xFFu);
  }
}

}  // namespace tvtest
