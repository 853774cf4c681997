#ifndef TARNVALE_DESKTOP_CONFIG_PERMISSIONS_H_
#define TARNVALE_DESKTOP_CONFIG_PERMISSIONS_H_

// What the page may ask of the framework's own services: a fixed table of
// grants, each bound to a window-label pattern and to local content only.
// The application's page commands stand outside this table.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnvale_gui {

// Framework-service commands are written "plugin:<service>|<command>".
inline constexpr std::string_view kServicePrefix = "plugin:";

struct GrantSet {
  std::string name;            // "core:default", "dialog:default"
  std::string window_pattern;  // glob over window labels
  bool local_only = true;      // no remote origin ever receives a grant
  std::vector<std::string> commands;
};

// The page's grants: the core default set and the dialog service's default
// set, both for the window "main".
std::vector<GrantSet> default_grants();

// Whether `label` matches the glob `pattern` ("*" any run, "?" one byte).
bool glob_matches(std::string_view pattern, std::string_view label);

// Whether the service command may run for this caller.
bool is_granted(std::span<const GrantSet> grants, std::string_view command,
                std::string_view window_label, bool content_is_local);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_CONFIG_PERMISSIONS_H_
