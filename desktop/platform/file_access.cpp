#include "desktop/platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace tarnvale_gui {

namespace fs = std::filesystem;

tarnvale::Result<std::string, std::error_code> read_whole_file(const fs::path& path,
                                                               std::size_t max_bytes) {
  std::string bytes;
  if (const std::error_code error = read_whole_file_into(path, bytes, max_bytes)) return error;
  return bytes;
}

std::error_code read_whole_file_into(const fs::path& path, std::string& bytes,
                                     std::size_t max_bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::error_code(errno, std::generic_category());
  // Sized once from the file's length: grown by doubling instead, a large
  // file is copied again at every step and touches twice its size in fresh
  // memory. A file that changes meanwhile is still read to its end.
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    bytes.reserve(std::min(static_cast<std::size_t>(info.st_size), max_bytes));
  }
  std::array<char, 65536> chunk{};
  std::error_code error;
  for (;;) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      error.assign(errno, std::generic_category());
      break;
    }
    if (got == 0) break;
    const auto count = static_cast<std::size_t>(got);
    if (count > max_bytes - bytes.size()) {  // never bytes.size() + count: it can wrap
      error = std::make_error_code(std::errc::file_too_large);
      break;
    }
    bytes.append(chunk.data(), count);
  }
  ::close(fd);
  return error;
}

bool lies_within(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // the empty last element of a root written with a trailing slash
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace tarnvale_gui
