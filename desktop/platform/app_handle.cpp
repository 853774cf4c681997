/*
 * Works out the per-user data folder from the environment or takes it from the caller. A failed
 * lookup still yields a usable handle that stores the reason, and working_folder passes that
 * reason on. Nothing here creates a folder.
 */
#include "desktop/platform/app_handle.h"

#include <cstdlib>
#include <utility>

namespace tarnvale_gui {
namespace {

namespace fs = std::filesystem;

// An absolute folder named by an environment variable, or nothing.
bool absolute_from_env(const char* name, fs::path& out) {
  const char* value =
      std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read before threads start
  if (value == nullptr || *value == '\0') return false;
  fs::path path(value);
  // The output is assigned only on success, so the caller can try the next variable.
  if (!path.is_absolute()) return false;
  out = std::move(path);
  return true;
}

}  // namespace

AppHandle AppHandle::from_environment() {
  fs::path base;
  if (!absolute_from_env("XDG_DATA_HOME", base)) {
    fs::path home;
    if (!absolute_from_env("HOME", home)) {
      return AppHandle(std::string("no home folder: neither $XDG_DATA_HOME nor $HOME names an "
                                   "absolute folder"),
                       std::string(kDefaultOpener));
    }
    // HOME=/home/u gives the base /home/u/.local/share, to which the identifier is added below.
    base = home / ".local" / "share";
  }
  return AppHandle(base / kAppIdentifier, std::string(kDefaultOpener));
}

AppHandle AppHandle::with_data_dir(fs::path data_dir, std::string opener) {
  return AppHandle(std::move(data_dir), std::move(opener));
}

tarnvale::Result<fs::path, std::string> AppHandle::working_folder() const {
  if (!data_dir_.ok()) return data_dir_.error();
  return data_dir_.value() / kWorkingFolderName;
}

}  // namespace tarnvale_gui
