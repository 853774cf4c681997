#ifndef TARNVALE_TESTS_SUPPORT_BYTES_H_
#define TARNVALE_TESTS_SUPPORT_BYTES_H_

// Byte builder for test documents: every value is written in the byte order
// the builder was made with, byte by byte.

#include <cstdint>
#include <string_view>
#include <vector>

namespace tvtest {

using ByteVec = std::vector<std::uint8_t>;

class Bytes {
 public:
  explicit Bytes(bool big_endian = true) : big_endian_(big_endian) {}

  Bytes& u8(unsigned v);
  Bytes& u16(unsigned v);
  Bytes& u32(std::uint32_t v);
  Bytes& i16(int v) { return u16(static_cast<unsigned>(v) & 0xFFFFu); }
  Bytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
  // 16.16 fixed point, rounded to the nearest 1/65536.
  Bytes& fixed(double v);
  Bytes& zeros(std::size_t n);
  Bytes& fill(std::size_t n, std::uint8_t value);
  Bytes& raw(const ByteVec& v);
  Bytes& ascii(std::string_view s);
  // A Pascal string when big-endian, NUL-terminated otherwise (the format's
  // platform string).
  Bytes& platform_str(std::string_view s);
  // A length-prefixed record: u32 length then the body.
  Bytes& record(const ByteVec& body);
  // Pads with zeros to a multiple of `n` bytes.
  Bytes& align(std::size_t n);

  std::size_t size() const { return out_.size(); }
  bool big_endian() const { return big_endian_; }
  const ByteVec& bytes() const { return out_; }
  ByteVec take() { return std::move(out_); }

  // Overwrites an already written value.
  void put_u16_at(std::size_t offset, unsigned v);
  void put_u32_at(std::size_t offset, std::uint32_t v);

 private:
  bool big_endian_;
  ByteVec out_;
};

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_BYTES_H_
