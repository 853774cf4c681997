#ifndef TARNVALE_FILE_BYTES_H_
#define TARNVALE_FILE_BYTES_H_

// A whole input file in memory, read once and let go as soon as nothing
// reads it any more.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>

#include "base/result.h"

namespace tarnvale {

class FileBytes {
 public:
  // Reads the regular file at `path` whole; the system's error otherwise.
  static Result<FileBytes, std::error_code> read(const std::filesystem::path& path);

  std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }

  // Frees the bytes; bytes() is empty afterwards.
  void release() {
    data_.reset();
    size_ = 0;
  }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t size_ = 0;
};

}  // namespace tarnvale

#endif  // TARNVALE_FILE_BYTES_H_
