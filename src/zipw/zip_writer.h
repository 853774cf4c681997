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

// Whether an archive of `archive_size` bytes so far (local headers and
// data), with `entries` entries whose central directory takes
// `central_size` bytes, can take one more entry with this name and data
// size and still hold every size and offset exactly.
bool entry_fits(std::uint64_t archive_size, std::uint64_t central_size, std::size_t entries,
                std::size_t name_size, std::uint64_t data_size);

// The sizes a ZipWriter would reach, without the bytes: it takes or
// refuses exactly the entries a ZipWriter would.
class ZipSizer {
 public:
  [[nodiscard]] bool add(std::string_view name, std::uint64_t data_size);
  [[nodiscard]] bool add(std::string_view name, std::string_view text) {
    return add(name, text.size());
  }

 private:
  std::uint64_t archive_size_ = 0;
  std::uint64_t central_size_ = 0;
  std::size_t entries_ = 0;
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

  // Sets aside room for an archive of about `bytes`, so that adding entries
  // does not move what is already written. Only a hint: an archive may grow
  // past it, and a reservation the system refuses is skipped.
  void reserve(std::size_t bytes);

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
