#ifndef TARNVALE_REPORT_FILE_H_
#define TARNVALE_REPORT_FILE_H_

// Where a run report goes: the path the user named, symbolic links followed
// to their final target, which is never destroyed to make room for it. A
// path that leads to one of the process's own descriptors (/dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N) means that descriptor.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace tarnvale {

// Whether `path` names a folder (links followed), or can only name one
// because it ends in a separator. A path that cannot be examined does not.
bool names_folder(const std::filesystem::path& path);

// Why no report could ever be written at `path`, known before anything is
// written: its links loop (ELOOP), it names a descriptor of this process
// that is not open for writing (EBADF), a name on it or where its links
// lead is longer than 255 bytes (ENAMETOOLONG), or the user may not create
// files in the folder the report goes into (EACCES, or EROFS for a
// read-only file system), or the file there is someone else's in a sticky
// folder that is not the user's either, so it cannot be renamed over
// (EPERM). A folder that does not exist yet is judged by the nearest one
// above it that does. A pipe, a device or a descriptor of this
// process is written into, so its folder does not matter. Empty otherwise.
std::error_code report_path_error(const std::filesystem::path& path);

// Writes `text` as the whole report at `path`. A path that leads to one of
// the process's own descriptors gets the text written into that descriptor
// as it stands, after what it holds; it is never reopened, truncated or
// renamed over. Otherwise symbolic links are followed to their final
// target, one that does not exist yet included. A target that exists and is
// not a regular file (a pipe, a terminal, a device) gets the text written
// straight into it and is never renamed over or removed; opening a pipe
// waits for its reader, as a shell redirection does. Any other target is
// replaced whole by replace_file_whole, so a failed write leaves it as it
// was. Gives the system's error.
std::error_code write_report_file(const std::filesystem::path& path, std::string_view text);

}  // namespace tarnvale

#endif  // TARNVALE_REPORT_FILE_H_
