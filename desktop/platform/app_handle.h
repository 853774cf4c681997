#ifndef TARNVALE_DESKTOP_APP_HANDLE_H_
#define TARNVALE_DESKTOP_APP_HANDLE_H_

// What the page commands reach through the application: its per-user data
// folder, and the program that shows a folder in the file browser.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tarnvale_gui {

// Names the app data folder (and nothing else of the system's own).
inline constexpr std::string_view kAppIdentifier = "com.pellimore.tarnvale";

// The private working area of runs inside the app data folder.
inline constexpr std::string_view kWorkingFolderName = "preview-staging";

// The desktop opener: shows a folder or opens a file with the user's choice.
inline constexpr std::string_view kDefaultOpener = "xdg-open";

class AppHandle {
 public:
  // The data folder is $XDG_DATA_HOME, or $HOME/.local/share when that is
  // unset, empty or relative (relative values are ignored, as the XDG base
  // directory rules ask), joined with the identifier. The environment is read
  // here, once; a missing home becomes the error every command reports.
  static AppHandle from_environment();

  // An app data folder chosen by the caller; `opener` is the program that
  // reveal starts (looked up in PATH when it has no slash).
  static AppHandle with_data_dir(std::filesystem::path data_dir,
                                 std::string opener = std::string(kDefaultOpener));

  // The app data folder, absolute, or why it cannot be named. It need not exist.
  const tarnvale::Result<std::filesystem::path, std::string>& app_data_dir() const {
    return data_dir_;
  }

  // app data folder / "preview-staging", or the reason of app_data_dir().
  tarnvale::Result<std::filesystem::path, std::string> working_folder() const;

  const std::string& opener() const { return opener_; }

 private:
  AppHandle(tarnvale::Result<std::filesystem::path, std::string> data_dir, std::string opener)
      : data_dir_(std::move(data_dir)), opener_(std::move(opener)) {}

  tarnvale::Result<std::filesystem::path, std::string> data_dir_;
  std::string opener_;
};

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_APP_HANDLE_H_
