#include "engine/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <vector>

#include "base/result.h"
#include "engine/fd_io.h"
#include "engine/output_writes.h"

namespace tarnvale {
namespace fs = std::filesystem;

namespace {

// Links followed before giving up with ELOOP; Linux's MAXSYMLINKS.
constexpr int kMaxLinkHops = 40;

// The folders that list this process's own descriptors, as a walk from the
// root reaches them: /proc/self and /proc/thread-self are links themselves.
std::vector<fs::path> own_descriptor_folders() {
  std::vector<fs::path> folders;
  for (const char* link : {"/proc/self", "/proc/thread-self"}) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(link, ec);
    if (!ec) folders.push_back(fs::path("/proc") / target / "fd");
  }
  return folders;
}

// The number a name in a descriptor folder stands for, when it is written
// as the kernel writes one: decimal digits, no sign, no leading zero.
std::optional<int> descriptor_number(const std::string& name) {
  if (name.empty() || (name.size() > 1 && name[0] == '0')) return std::nullopt;
  if (!std::all_of(name.begin(), name.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
    return std::nullopt;
  }
  int number = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
  // Too large for any descriptor: still a number, and none is open there.
  if (ec != std::errc() || end != name.data() + name.size()) return -1;
  return number;
}

// Whether this process may write to descriptor `fd`.
bool open_for_writing(int fd) {
  if (fd < 0) return false;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return false;
#ifdef O_PATH
  if ((flags & O_PATH) != 0) return false;
#endif
  return true;
}

// The descriptor of this process that `path` names, if any. Its links are
// followed one at a time, as the kernel would, and ".." goes up from where
// a link led. The walk stops at an entry of the process's own descriptor
// folder: the kernel would go on from there to the file behind the
// descriptor, and replacing that file is the one thing not to do. Such an
// entry met before the last component is followed like any other link.
// Gives EBADF when the descriptor named is not open for writing and ELOOP
// when the links loop; any other failure is left to the write, which
// meets it again.
Result<std::optional<int>, std::error_code> own_descriptor(const fs::path& path) {
  std::error_code ec;
  fs::path at = path.is_absolute() ? path.root_path() : fs::current_path(ec);
  if (ec) return std::optional<int>();
  const std::vector<fs::path> fd_folders = own_descriptor_folders();
  std::vector<fs::path> ahead;  // the components still to walk, the next one last
  const auto push = [&ahead](const fs::path& p) {
    const fs::path relative = p.relative_path();
    const std::vector<fs::path> parts(relative.begin(), relative.end());
    ahead.insert(ahead.end(), parts.rbegin(), parts.rend());
  };
  push(path);
  int hops = 0;
  while (!ahead.empty()) {
    const fs::path name = std::move(ahead.back());
    ahead.pop_back();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      at = at.parent_path();  // `at` holds no links, so this is the real parent
      continue;
    }
    const fs::path next = at / name;
    std::optional<int> number;
    if (ahead.empty() && std::find(fd_folders.begin(), fd_folders.end(), at) != fd_folders.end()) {
      number = descriptor_number(name.native());
    }
    struct ::stat info {};
    if (::lstat(next.c_str(), &info) != 0) {
      if (number && errno == ENOENT) return errno_code(EBADF);
      return std::optional<int>();
    }
    if (!S_ISLNK(info.st_mode)) {
      at = next;
      continue;
    }
    if (number) {
      if (!open_for_writing(*number)) return errno_code(EBADF);
      return number;
    }
    if (++hops > kMaxLinkHops) return errno_code(ELOOP);
    const fs::path target = fs::read_symlink(next, ec);
    if (ec) return std::optional<int>();
    if (target.is_absolute()) at = target.root_path();
    push(target);
  }
  return std::optional<int>();
}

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
    // The real path of the file, so the temporary lies beside it.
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

// A component of `path` longer than a file name may be: no folder and no
// file can take it.
std::error_code name_length_error(const fs::path& path) {
  for (const fs::path& part : path) {
    if (part.native().size() > kMaxNameBytes) return errno_code(ENAMETOOLONG);
  }
  return {};
}

// Whether the user may create the report's temporary in `folder`, or, while
// that does not exist yet, in the nearest folder above it that does, where
// the run creates the rest. A file in the way is left to the folder
// creation, which names it.
std::error_code folder_write_error(const fs::path& folder) {
  fs::path at = folder;
  for (;;) {
    const fs::path here = at.empty() ? fs::path(".") : at;
    struct ::stat info {};
    if (::stat(here.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return {};
      // The effective ids decide, as they do for the write itself.
      int rc = ::faccessat(AT_FDCWD, here.c_str(), W_OK | X_OK, AT_EACCESS);
      // Some container sandboxes block the faccessat2 call that the C library
      // makes and answer EPERM for every path; access() uses the older call.
      if (rc != 0 && (errno == EPERM || errno == ENOSYS)) rc = ::access(here.c_str(), W_OK | X_OK);
      return rc == 0 ? std::error_code() : errno_code(errno);
    }
    if (at.empty() || !at.has_relative_path()) return {};
    at = at.parent_path();
  }
}

// Whether the system would refuse to rename over `file`: in a sticky
// folder, such as /tmp, only the file's owner, the folder's owner or a
// privileged user may replace a file. Root is taken as privileged without
// asking for its capabilities; a refusal then shows up at the rename.
std::error_code sticky_folder_error(const fs::path& file) {
  struct ::stat file_info {};
  if (::lstat(file.c_str(), &file_info) != 0) return {};  // nothing there to replace
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  struct ::stat folder_info {};
  if (::stat(folder.c_str(), &folder_info) != 0 || (folder_info.st_mode & S_ISVTX) == 0) return {};
  const ::uid_t user = ::geteuid();
  if (user == 0 || file_info.st_uid == user || folder_info.st_uid == user) return {};
  return errno_code(EPERM);
}

}  // namespace

bool names_folder(const fs::path& path) {
  if (!path.empty() && !path.has_filename()) return true;
  struct ::stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::error_code report_path_error(const fs::path& path) {
  const auto descriptor = own_descriptor(path);
  if (!descriptor) return descriptor.error();
  if (*descriptor) return {};  // written into: no file is made
  // Where the write would go, found as the write finds it; a name too long
  // on an existing folder fails there.
  const auto target = report_target(path);
  if (!target) {
    // A file in the way comes up again, and is named, when the run creates
    // the report's folder.
    const std::error_code ec = target.error();
    if (ec == std::errc::filename_too_long || ec == std::errc::permission_denied) return ec;
    return {};
  }
  if (target->write_into) return {};
  if (const std::error_code ec = name_length_error(target->path)) return ec;
  if (const std::error_code ec = folder_write_error(target->path.parent_path())) return ec;
  return sticky_folder_error(target->path);
}

std::error_code write_report_file(const fs::path& path, std::string_view text) {
  const auto descriptor = own_descriptor(path);
  if (!descriptor) return descriptor.error();
  if (*descriptor) {
    // Written as it stands, at its offset and in its append mode, like a
    // shell's redirection into it: neither reopened nor closed.
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    return write_all(**descriptor, {data, text.size()});
  }
  const auto target = report_target(path);
  if (!target) return target.error();
  if (target->write_into) return write_into(target->path, text);
  return replace_file_whole(target->path, text);
}

}  // namespace tarnvale
