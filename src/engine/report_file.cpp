#include "engine/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/result.h"
#include "engine/fd_io.h"
#include "engine/output_writes.h"

namespace tarnvale {
namespace fs = std::filesystem;

namespace {

// Links followed before giving up with ELOOP; Linux's MAXSYMLINKS.
constexpr int kMaxLinkHops = 40;

struct ReportTarget {
  fs::path path;
  bool write_into = false;  // an existing file that is not a regular one
};

Result<ReportTarget, std::error_code> report_target(const fs::path& path) {
  struct ::stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return ReportTarget{path, true};
    struct ::stat link_info {};
    if (::lstat(path.c_str(), &link_info) == 0 && !S_ISLNK(link_info.st_mode)) {
      return ReportTarget{path, false};
    }
    // The real path of the file, so the temporary lies beside it; this also
    // resolves the /proc/self/fd link behind /dev/stdout.
    std::error_code ec;
    fs::path real = fs::canonical(path, ec);
    if (ec) return ec;
    return ReportTarget{std::move(real), false};
  }
  if (errno != ENOENT) return errno_code(errno);

  // Nothing there yet, or a dangling link: the report takes the name the
  // last link points to, as a shell redirection would.
  fs::path target = path;
  for (int hops = 0; hops <= kMaxLinkHops; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(target, ec))) return ReportTarget{target, false};
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) return ec;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return errno_code(ELOOP);
}

// Neither created nor truncated: a pipe or a device takes the text as it
// comes, and nothing there is removed.
std::error_code write_into(const fs::path& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno_code(errno);
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  std::error_code ec = write_all(fd, {data, text.size()});
  if (::close(fd) != 0 && !ec) ec = errno_code(errno);
  return ec;
}

}  // namespace

bool names_folder(const fs::path& path) {
  if (!path.empty() && !path.has_filename()) return true;
  struct ::stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::error_code write_report_file(const fs::path& path, std::string_view text) {
  const auto target = report_target(path);
  if (!target) return target.error();
  if (target->write_into) return write_into(target->path, text);
  return replace_file_whole(target->path, text);
}

}  // namespace tarnvale
