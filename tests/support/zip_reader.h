#ifndef TARNVALE_TESTS_SUPPORT_ZIP_READER_H_
#define TARNVALE_TESTS_SUPPORT_ZIP_READER_H_

// Reads back a ZIP archive of stored entries, independently of the writer:
// finds the end record, walks the central directory and checks every local
// header, name, size and CRC-32 against it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvtest {

struct ZipItem {
  std::string name;
  std::vector<std::uint8_t> data;
  std::uint32_t offset = 0;  // of the local header
  std::uint16_t time = 0;
  std::uint16_t date = 0;

  std::string text() const { return std::string(data.begin(), data.end()); }
};

struct ZipReadResult {
  std::vector<ZipItem> items;  // in central directory order
  std::string error;           // empty when the archive is sound
  bool ok() const { return error.empty(); }
  // The item with this name, or nullptr.
  const ZipItem* find(std::string_view name) const;
};

ZipReadResult read_stored_zip(const std::vector<std::uint8_t>& archive);

// CRC-32 (reflected 0xEDB88320) a byte at a time, apart from the library's
// eight-byte folding.
std::uint32_t reference_crc32(const std::vector<std::uint8_t>& data);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_ZIP_READER_H_
