#ifndef TARNVALE_DESKTOP_FILE_ACCESS_H_
#define TARNVALE_DESKTOP_FILE_ACCESS_H_

// Read-only file access and the path tests that keep the page's reading
// commands inside the app data folder.

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/result.h"

namespace tarnvale_gui {

// Reads the whole file (opened read-only, symbolic links followed). Fails
// with the system's error, for a folder too. When the file holds more than
// `max_bytes` bytes the error is std::errc::file_too_large.
tarnvale::Result<std::string, std::error_code> read_whole_file(
    const std::filesystem::path& path, std::size_t max_bytes = static_cast<std::size_t>(-1));

// The same into `bytes`, emptied first, whose memory is kept: files read one
// after another through one buffer spare the fresh memory (and its page
// faults) of a buffer each. After a failure `bytes` holds no useful content.
std::error_code read_whole_file_into(const std::filesystem::path& path, std::string& bytes,
                                     std::size_t max_bytes = static_cast<std::size_t>(-1));

// Whether `path` equals `root` or lies below it, compared component by
// component, so "/data/app2" is not inside "/data/app". Both should be
// canonical; no file system access.
bool lies_within(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_FILE_ACCESS_H_
