#include "engine/file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "engine/fd_io.h"

namespace tarnvale {
namespace {

// Large files are read into memory that has never been used, and every
// first touch of a page is a fault of its own. Asking for all of them in
// one call costs a fraction of that; where the system cannot, the pages
// are faulted in by the read as before.
void fault_in(std::uint8_t* data, std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
  constexpr std::size_t kWorthIt = std::size_t{1} << 20;
  if (size < kWorthIt) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t last = (begin + size) / page * page;
  // The whole pages inside the buffer, reached from data itself rather than
  // from the address as a number.
  if (last > first) ::madvise(data + (first - begin), last - first, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)size;
#endif
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Result<FileBytes, std::error_code> FileBytes::read(const std::filesystem::path& path) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return errno_code(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return errno_code(errno);
  if (S_ISDIR(info.st_mode)) return errno_code(EISDIR);
  // Measured by seeking, so that what has no length to read whole (a pipe,
  // a socket) fails here rather than reading as an empty file.
  const ::off_t length = ::lseek(file.get(), 0, SEEK_END);
  if (length < 0) return errno_code(errno);
  if (::lseek(file.get(), 0, SEEK_SET) != 0) return errno_code(errno);

  FileBytes out;
  const auto expected = static_cast<std::size_t>(length);
  if (expected > 0) {
    // Not value-initialised: every byte is overwritten by the read.
    out.data_.reset(new (std::nothrow) std::uint8_t[expected]);
    if (!out.data_) return errno_code(ENOMEM);
    fault_in(out.data_.get(), expected);
  }
  std::size_t done = 0;
  while (done < expected) {
    const ::ssize_t n = ::read(file.get(), out.data_.get() + done, expected - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_code(errno);
    }
    // A file that shrinks while it is read is not read whole.
    if (n == 0) return errno_code(EIO);
    done += static_cast<std::size_t>(n);
  }
  out.size_ = expected;
  return out;
}

}  // namespace tarnvale
