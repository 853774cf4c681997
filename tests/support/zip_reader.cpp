/*
 * Parses an archive strictly, from its end record back to the entries, and stops at the first
 * deviation. Reader supplies bounds tests and little-endian reads; read_stored_zip has to test a
 * range before it reads from it. Two positions advance together, one through the central directory
 * and one through the local entries, and both must arrive exactly where the end record says. Each
 * entry's data is also checked with reference_crc32.
 */
#include "support/zip_reader.h"

#include <cstddef>

namespace tvtest {
namespace {

// Holds a reference to the bytes, so they must outlive the Reader. The read methods do no bounds
// check of their own.
class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  bool has(std::size_t offset, std::size_t length) const {
    // Subtracting after the first test avoids offset + length, which could wrap for large values
    // and pass.
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::uint16_t u16le(std::size_t offset) const {
    return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }
  std::uint32_t u32le(std::size_t offset) const {
    return static_cast<std::uint32_t>(u16le(offset)) |
           (static_cast<std::uint32_t>(u16le(offset + 2)) << 16);
  }
  std::string text(std::size_t offset, std::size_t length) const {
    return std::string(bytes_.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes_.begin() + static_cast<std::ptrdiff_t>(offset + length));
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
};

// The result has no items, so entries read before the failure are dropped. The message must not be
// empty, since ok() goes by that.
ZipReadResult fail(std::string message) {
  ZipReadResult r;
  r.error = std::move(message);
  return r;
}

}  // namespace

const ZipItem* ZipReadResult::find(std::string_view name) const {
  // Duplicate names are not refused on reading; the first in directory order is returned. The
  // pointer leads into items and lasts only as long as that vector is unchanged.
  for (const ZipItem& item : items) {
    if (item.name == name) return &item;
  }
  return nullptr;
}

// One look-up per byte in a table worked out bit by bit. A plain array and
// pointer: a fuzzer's packages run to megabytes, and under a sanitizer a
// checked look-up or eight steps a byte made this the slow part.
struct CrcTable {
  std::uint32_t entry[256];
  CrcTable() : entry{} {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t crc = i;
      // Each step shifts out one bit and folds in the polynomial if that bit was 1. For i = 0x80,
      // seven steps shift it down to 1 and the eighth yields 0xEDB88320.
      for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1u) ? 0xEDB88320u : 0u);
      entry[i] = crc;
    }
  }
};

std::uint32_t reference_crc32(const std::vector<std::uint8_t>& data) {
  static const CrcTable table;
  // Starting from all ones and inverting at the end makes leading zero bytes count; empty data
  // gives 0.
  std::uint32_t crc = 0xFFFFFFFFu;
  const std::uint8_t* p = data.data();
  for (const std::uint8_t* end = p + data.size(); p != end; ++p) {
    crc = table.entry[(crc ^ *p) & 0xFFu] ^ (crc >> 8);
  }
  return ~crc;
}

ZipReadResult read_stored_zip(const std::vector<std::uint8_t>& archive) {
  const Reader in(archive);
  if (archive.size() < 22) return fail("shorter than an end record");
  // The end record is sought at this one place, which works because archive comments are refused
  // below. The size test above keeps the subtraction from wrapping.
  const std::size_t end = archive.size() - 22;
  if (in.u32le(end) != 0x06054B50u) return fail("no end record in the last 22 bytes");
  if (in.u16le(end + 4) != 0 || in.u16le(end + 6) != 0) return fail("multi-disk end record");
  const std::uint16_t count = in.u16le(end + 8);
  if (in.u16le(end + 10) != count) return fail("entry counts differ");
  const std::uint32_t cd_size = in.u32le(end + 12);
  const std::uint32_t cd_offset = in.u32le(end + 16);
  if (in.u16le(end + 20) != 0) return fail("archive comment");
  // Widened before adding, so that with a 64-bit size_t two 32-bit values cannot wrap. For a
  // directory of 96 bytes at offset 67, the end record must start at 163.
  if (std::size_t{cd_offset} + cd_size != end)
    return fail("central directory does not end at the end record");

  ZipReadResult result;
  std::size_t pos = cd_offset;
  std::size_t expected_local = 0;  // entries lie back to back from 0
  for (std::uint16_t i = 0; i < count; ++i) {
    if (!in.has(pos, 46) || in.u32le(pos) != 0x02014B50u) return fail("bad central header");
    const std::uint16_t method = in.u16le(pos + 10);
    const std::uint32_t crc = in.u32le(pos + 16);
    const std::uint32_t csize = in.u32le(pos + 20);
    const std::uint32_t usize = in.u32le(pos + 24);
    const std::uint16_t name_len = in.u16le(pos + 28);
    const std::uint16_t extra_len = in.u16le(pos + 30);
    const std::uint16_t comment_len = in.u16le(pos + 32);
    const std::uint32_t local = in.u32le(pos + 42);
    if (method != 0 || csize != usize) return fail("entry not stored");
    if (extra_len != 0 || comment_len != 0) return fail("central extra field or comment");
    if (!in.has(pos + 46, name_len)) return fail("central name past the end");
    ZipItem item;
    item.name = in.text(pos + 46, name_len);
    item.offset = local;
    item.time = in.u16le(pos + 12);
    item.date = in.u16le(pos + 14);
    pos += 46u + name_len;

    // Directory order must be file order: the first entry starts at 0 and each later one where the
    // data before it stopped.
    if (local != expected_local) return fail("gap or overlap before " + item.name);
    if (!in.has(local, 30) || in.u32le(local) != 0x04034B50u) return fail("bad local header");
    if (in.u16le(local + 6) != 0 || in.u16le(local + 8) != 0) return fail("local flags or method");
    if (in.u16le(local + 10) != item.time || in.u16le(local + 12) != item.date) {
      return fail("local date differs");
    }
    if (in.u32le(local + 14) != crc || in.u32le(local + 18) != csize ||
        in.u32le(local + 22) != usize) {
      return fail("local sizes or CRC differ for " + item.name);
    }
    if (in.u16le(local + 26) != name_len || in.u16le(local + 28) != 0) {
      return fail("local name length or extra field");
    }
    // The name's range needs no test here: local is at most cd_offset, and a central header at or
    // behind cd_offset was already found to have room for 46 bytes plus a name of this length.
    if (in.text(local + 30, name_len) != item.name) return fail("local name differs");
    const std::size_t data_at = local + 30u + name_len;
    // Fitting in the archive is not enough; the data must also stop before the central directory.
    if (!in.has(data_at, usize) || data_at + usize > cd_offset) return fail("data past its room");
    item.data.assign(archive.begin() + static_cast<std::ptrdiff_t>(data_at),
                     archive.begin() + static_cast<std::ptrdiff_t>(data_at + usize));
    if (reference_crc32(item.data) != crc) return fail("CRC mismatch for " + item.name);
    expected_local = data_at + usize;
    result.items.push_back(std::move(item));
  }
  // With no entries, this and the next test leave just one valid form, the 22-byte end record
  // alone.
  if (pos != end) return fail("central directory size differs from its headers");
  if (expected_local != cd_offset) return fail("bytes between the last entry and the directory");
  return result;
}

}  // namespace tvtest
