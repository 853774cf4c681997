#ifndef TARNVALE_ZIPW_ZIP_WRITER_H_
#define TARNVALE_ZIPW_ZIP_WRITER_H_

// An in-memory ZIP archive whose entries are all stored uncompressed: local
// headers with their data, then the central directory and the end record. No
// data descriptors, extra fields, comments or ZIP64 records. Every entry
// carries the same fixed date and time, so the same entries added in the same
// order always give the same bytes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnvale::zipw {

// 00:00:00 on 1 January 2026 in MS-DOS form; the clock is never read.
inline constexpr std::uint16_t kDosTime = 0;
inline constexpr std::uint16_t kDosDate = 0x5C21;

struct Entry {
  std::string name;
  std::uint32_t crc = 0;
  std::uint32_t size = 0;    // stored: compressed and uncompressed size alike
  std::uint32_t offset = 0;  // where the entry's local header begins
  friend bool operator==(const Entry&, const Entry&) = default;
};

class ZipWriter {
 public:
  ZipWriter() = default;

  // Appends a local header, the name and the data, unchanged. An entry that
  // the plain format cannot hold (a name over 65,535 bytes, the 65,536th
  // entry, or an archive reaching 4 GiB) is refused: nothing is written and
  // the answer is false. The caller supplies unique relative names.
  [[nodiscard]] bool add(std::string_view name, std::span<const std::uint8_t> data);
  [[nodiscard]] bool add(std::string_view name, std::string_view text);

  // Appends the central directory and the end record and hands over the
  // archive; the writer is spent afterwards.
  std::vector<std::uint8_t> finish() &&;

  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<std::uint8_t> buf_;
  std::vector<Entry> entries_;
  std::uint64_t central_size_ = 0;  // size of the central directory once finished
};

}  // namespace tarnvale::zipw

#endif  // TARNVALE_ZIPW_ZIP_WRITER_H_
