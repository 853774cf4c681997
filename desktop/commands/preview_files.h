#ifndef TARNVALE_DESKTOP_PREVIEW_FILES_H_
#define TARNVALE_DESKTOP_PREVIEW_FILES_H_

// The page's other commands around a run: the opening characters of a
// recovered text, discarding the working folder, and showing an export
// folder in the file browser.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "desktop/command_result.h"
#include "desktop/platform/app_handle.h"

namespace tarnvale_gui {

inline constexpr std::string_view kOnlyPreviewFilesMessage =
    "Only files the preview itself produced can be read.";
inline constexpr std::string_view kFolderGoneMessage = "That folder no longer exists.";
inline constexpr std::string_view kInternalAreaMessage =
    "That's an internal preview area, not an export folder — there's nothing to open there.";

// The first `max_chars` characters (Unicode scalar values) of a UTF-8 text
// file; a shorter text whole. Only files whose canonical path lies inside
// the app data folder are read. Fails with "Could not read the recovered
// text: ..." for a path that cannot be made canonical (checked before the
// app folder, so a missing file says so even without an app folder), a
// failed read or bytes that are not UTF-8; with kOnlyPreviewFilesMessage
// outside the app folder; with "Could not resolve the app folder: ...".
Outcome<std::string> read_text_snippet(const AppHandle& app, const std::string& path,
                                       std::uint64_t max_chars);

// Removes the working folder with everything in it. Failures of the removal
// (nothing there, an entry that will not go) are ignored; fails only with
// "Could not resolve the app folder: ..." when the folder cannot be named.
Outcome<std::monostate> discard_preview_staging(const AppHandle& app);

// Starts the app's opener on `path`, a folder or a file outside the working
// folder. Fails with "Could not resolve the app folder: ..." or one of the
// sentences of reveal_in_folder_inner.
Outcome<std::monostate> reveal_in_folder(const AppHandle& app, const std::string& path);

// Nothing once `opener` has been started with `path` as its one argument (no
// shell; a path that begins with "-" is passed as "./" and the path, so the
// opener cannot take it for an option). Otherwise kFolderGoneMessage when
// the path's metadata cannot be read, kInternalAreaMessage when it is the
// working folder or lies inside it (compared canonically where possible),
// or "Could not open the folder: ..." when the opener cannot be started.
// The opener is not waited for.
std::optional<std::string> reveal_in_folder_inner(const std::filesystem::path& working_folder,
                                                  const std::string& path,
                                                  const std::string& opener);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_PREVIEW_FILES_H_
