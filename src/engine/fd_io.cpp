#include "engine/fd_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace tarnvale {

std::error_code write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ::ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // A descriptor shared with another program may be non-blocking:
        // wait for room rather than stop part-way.
        ::pollfd room{fd, POLLOUT, 0};
        ::poll(&room, 1, -1);
        continue;
      }
      return errno_code(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace tarnvale
