#ifndef TARNVALE_REPORT_FILE_H_
#define TARNVALE_REPORT_FILE_H_

// Where a run report goes: the path the user named, symbolic links followed
// to their final target, which is never destroyed to make room for it.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace tarnvale {

// Whether `path` names a folder (links followed), or can only name one
// because it ends in a separator. A path that cannot be examined does not.
bool names_folder(const std::filesystem::path& path);

// Writes `text` as the whole report at `path`. Symbolic links are followed
// to their final target, one that does not exist yet included. A target
// that exists and is not a regular file (a pipe, a terminal, a device) gets
// the text written straight into it and is never renamed over or removed;
// opening a pipe waits for its reader, as a shell redirection does. Any
// other target is replaced whole by replace_file_whole, so a failed write
// leaves it as it was. Gives the system's error.
std::error_code write_report_file(const std::filesystem::path& path, std::string_view text);

}  // namespace tarnvale

#endif  // TARNVALE_REPORT_FILE_H_
