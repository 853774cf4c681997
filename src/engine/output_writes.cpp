#include "engine/output_writes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "base/utf8_text.h"
#include "engine/fd_io.h"

namespace tarnvale {
namespace fs = std::filesystem;

namespace {

constexpr int kLastNumber = 999;

std::uint64_t process_id() { return static_cast<std::uint64_t>(::getpid()); }

bool is_base_char(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') ||
         c == U'-';
}

// The numbered names of one file: the path itself, "stem (n)suffix" for
// n = 2..999, then the process id (used without testing).
class NumberedNames {
 public:
  explicit NumberedNames(const fs::path& path) : path_(path), folder_(path.parent_path()) {
    stem_ = path.has_stem() ? path_text(path.stem()) : std::string("export");
    if (path.has_extension()) suffix_ = path_text(path.extension());
  }

  // The first available name after the current one, or the process-id name
  // once the numbers are used up; nullopt after that.
  std::optional<fs::path> next() {
    while (number_ < kLastNumber) {
      const fs::path candidate = number_ == 0 ? path_ : named(std::to_string(number_ + 1));
      number_ = number_ == 0 ? 1 : number_ + 1;
      if (!path_is_taken(candidate)) return candidate;
    }
    if (number_ == kLastNumber) {
      ++number_;
      return named(std::to_string(process_id()));
    }
    return std::nullopt;
  }

 private:
  fs::path named(const std::string& number) const {
    return folder_ / (stem_ + " (" + number + ")" + suffix_);
  }

  fs::path path_;
  fs::path folder_;
  std::string stem_;
  std::string suffix_;
  int number_ = 0;  // 0: nothing tried; 1: the plain name; n: "(n)"
};

// Creates `path` as a new file holding `bytes`; fails rather than opening an
// existing file or following a link, so nothing already there is touched.
// With `sync` the bytes reach the disk before it answers. A file it created
// is removed again when the write fails.
std::error_code write_new_file(const fs::path& path, std::span<const std::uint8_t> bytes,
                               bool sync) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno_code(errno);
  std::error_code ec = write_all(fd, bytes);
  if (sync && !ec && ::fsync(fd) != 0) ec = errno_code(errno);
  if (::close(fd) != 0 && !ec) ec = errno_code(errno);
  if (ec) ::unlink(path.c_str());  // a failed removal is ignored
  return ec;
}

// The hidden temporary beside `final`. A leftover of that name (an earlier
// run with the same process id, or anything else) is left alone: the next
// "-n" variant is used instead.
Result<fs::path, std::error_code> write_temporary(const fs::path& final,
                                                  std::span<const std::uint8_t> bytes,
                                                  bool sync = false) {
  const std::string file_name =
      final.has_filename() ? path_text(final.filename()) : std::string("export");
  std::error_code ec;
  for (int n = 1; n <= kLastNumber; ++n) {
    const fs::path temp = final.parent_path() / temporary_name(file_name, n);
    ec = write_new_file(temp, bytes, sync);
    if (!ec) return temp;
    if (ec != std::errc::file_exists) return ec;
  }
  return ec;
}

// Moves `from` to `to` only if nothing is at `to`; EEXIST otherwise.
std::error_code move_no_replace(const fs::path& from, const fs::path& to) {
#ifdef __linux__
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  const int rename_err = errno;
  if (rename_err != EINVAL && rename_err != ENOSYS && rename_err != ENOTSUP) {
    return errno_code(rename_err);
  }
#endif
  // A hard link fails when the name exists, so it is a no-replace move too.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return {};
  }
  const int link_err = errno;
  if (link_err != EPERM && link_err != ENOTSUP && link_err != EOPNOTSUPP && link_err != ENOSYS) {
    return errno_code(link_err);
  }
  // A file system without either (FAT, some network shares): test just
  // before an ordinary rename, the narrowest window left.
  std::error_code ec;
  if (path_is_taken(to) || fs::is_symlink(fs::symlink_status(to, ec))) return errno_code(EEXIST);
  fs::rename(from, to, ec);
  return ec;
}

// Asks the folder holding `path` to put its entries on disk, so a rename in
// it survives a crash. Best effort: some file systems cannot.
void sync_folder_of(const fs::path& path) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string temporary_name(std::string_view file_name, int n) {
  const std::string tail = ".partial-" + std::to_string(process_id());
  // Room for the longest variant, "-999", so every try fits when the first
  // does. Names of exported files never need a cut; a long report name does.
  const std::size_t room = kMaxNameBytes - 1 - tail.size() - 1 - std::to_string(kLastNumber).size();
  std::size_t keep = 0;
  while (keep < file_name.size()) {
    const std::size_t length = utf8_char_at(file_name, keep).length;
    if (keep + length > room) break;
    keep += length;
  }
  std::string name = "." + std::string(file_name.substr(0, keep)) + tail;
  if (n > 1) name += "-" + std::to_string(n);
  return name;
}

bool path_is_taken(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  return !ec && fs::exists(status);
}

std::string export_base_name(const fs::path& input) {
  const fs::path name = input.filename();
  if (name.empty() || name == "." || name == "..") return "document";
  const std::string stem = name.stem().native();
  if (stem.empty() || !is_valid_utf8(stem)) return "document";
  // Each character gives one byte, so the cut falls between characters.
  std::string out;
  for (std::size_t pos = 0; pos < stem.size() && out.size() < kMaxBaseNameBytes;) {
    const Utf8Char c = utf8_char_at(stem, pos);
    out += is_base_char(c.scalar) ? static_cast<char>(c.scalar) : '_';
    pos += c.length;
  }
  return out;
}

fs::path unique_export_dir(const fs::path& export_dir, std::string_view base) {
  const std::string base_text(base);
  fs::path plain = export_dir / base_text;
  if (!path_is_taken(plain)) return plain;
  for (int n = 2; n <= kLastNumber; ++n) {
    fs::path candidate = export_dir / (base_text + " (" + std::to_string(n) + ")");
    if (!path_is_taken(candidate)) return candidate;
  }
  return export_dir / (base_text + " (" + std::to_string(process_id()) + ")");
}

Result<bool, std::error_code> create_document_folder(const fs::path& folder) {
  std::error_code ec;
  // True only when the last folder of the path, the document's own, was made.
  const bool created = fs::create_directories(folder, ec);
  if (ec) return ec;
  return created;
}

void remove_empty_folder(const fs::path& folder) {
  // rmdir, not remove: it refuses anything but an empty folder, even one
  // that was replaced by a file in the meantime.
  ::rmdir(folder.c_str());  // a failed removal is ignored
}

Result<fs::path, std::error_code> write_without_clobbering(const fs::path& path,
                                                           std::span<const std::uint8_t> bytes) {
  return detail::write_without_clobbering(path, bytes, {});
}

Result<fs::path, std::error_code> write_without_clobbering(const fs::path& path,
                                                           std::string_view text) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  return detail::write_without_clobbering(path, {data, text.size()}, {});
}

std::error_code replace_file_whole(const fs::path& path, std::string_view text) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  auto temp = write_temporary(path, {data, text.size()}, true);
  if (!temp.ok()) return temp.error();
  if (::rename(temp->c_str(), path.c_str()) != 0) {
    const std::error_code ec = errno_code(errno);
    ::unlink(temp->c_str());  // a failed removal is ignored
    return ec;
  }
  sync_folder_of(path);
  return {};
}

namespace detail {

Result<fs::path, std::error_code> write_without_clobbering(const fs::path& path,
                                                           std::span<const std::uint8_t> bytes,
                                                           const BeforeMove& before_move) {
  NumberedNames names(path);
  std::optional<fs::path> final = names.next();  // never empty on the first call

  auto temp = write_temporary(*final, bytes);
  if (!temp.ok()) return temp.error();
  if (before_move) before_move(*temp, *final);

  for (;;) {
    const std::error_code ec = move_no_replace(*temp, *final);
    if (!ec) return *final;
    // Taken since the test: another writer got there first. Never replace
    // it; try the next name.
    if (ec == std::errc::file_exists) final = names.next();
    if (ec != std::errc::file_exists || !final) {
      ::unlink(temp->c_str());  // a failed removal is ignored
      return ec;
    }
  }
}

}  // namespace detail

}  // namespace tarnvale
