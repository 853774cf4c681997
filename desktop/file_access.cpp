/*
 * Reads files into memory under a size limit and tests whether one path lies below another.
 * Failures while opening or reading come back as error codes, and the descriptor is closed on
 * success and failure alike.
 */
#include "desktop/file_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace tarnvale_gui {

namespace fs = std::filesystem;

tarnvale::Result<std::string, std::error_code> read_whole_file(const fs::path& path,
                                                               std::size_t max_bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::error_code(errno, std::generic_category());
  std::string bytes;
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
    // `bytes` never grows beyond `max_bytes`, so the subtraction cannot wrap. A file of exactly
    // `max_bytes` is accepted.
    if (count > max_bytes - bytes.size()) {  // never bytes.size() + count: it can wrap
      error = std::make_error_code(std::errc::file_too_large);
      break;
    }
    bytes.append(chunk.data(), count);
  }
  ::close(fd);
  if (error) return error;
  return bytes;
}

// Whole components are compared, so "/data/application" is not inside "/data/app". Nothing is
// resolved here: ".." and links count as plain names, so callers need canonical paths.
bool lies_within(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // the empty last element of a root written with a trailing slash
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace tarnvale_gui
