#ifndef TARNVALE_TESTS_SUPPORT_SCAN_FILES_H_
#define TARNVALE_TESTS_SUPPORT_SCAN_FILES_H_

// Files for the fallback scan: a 3.1 header whose layout flag says the
// records cannot be used, then bytes placed at chosen offsets over zeros.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/bytes.h"

namespace tvtest {

class ScanFile {
 public:
  // Version word 0x3E with layout flag 0: a Windows file of this kind is one
  // the structured reader turns away.
  explicit ScanFile(bool big_endian = true);

  // Writes raw bytes at `offset`, growing the file with zeros as needed.
  ScanFile& put(std::size_t offset, std::string_view bytes);
  // Writes each name followed by a 0x00 byte, the first at `offset`.
  ScanFile& names(std::size_t offset, const std::vector<std::string>& names);
  // Grows with zeros or cuts to exactly `n` bytes.
  ScanFile& length(std::size_t n);

  std::size_t size() const { return bytes_.size(); }
  const ByteVec& bytes() const { return bytes_; }
  ByteVec take() { return std::move(bytes_); }

 private:
  ByteVec bytes_;
};

// A whole document for the scan, laid out the way the scan expects it: font
// names from offset 1024, the colour names right after them, then every
// story at the start of a fresh block with at least 32 zero bytes on each
// side. The file ends on a block boundary.
struct ScanDocModel {
  bool big_endian = true;
  std::vector<std::string> fonts;
  std::vector<std::string> colours;
  std::vector<std::string> stories;  // bytes in the file's code page
};

struct ScanDoc {
  ByteVec bytes;
  std::vector<std::size_t> story_offsets;  // where each story was written
};

ScanDoc scan_document(const ScanDocModel& model);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_SCAN_FILES_H_
