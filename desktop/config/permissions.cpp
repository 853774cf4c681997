/*
 * Builds the table of framework commands the page may call and decides single requests against it.
 * Commands are stored as full strings, grouped into sets that each carry a window-label pattern
 * and a local-only flag. A request passes when one set satisfies all three conditions: origin,
 * label and command. There are no deny rules, so whatever no set lists is refused.
 */
#include "desktop/config/permissions.h"

#include <algorithm>

namespace tarnvale_gui {
namespace {

// Service "event" with command "emit" is stored as "plugin:event|emit". Entries are appended, so
// repeated calls with one vector build up a single list.
void add(std::vector<std::string>& out, std::string_view service,
         std::initializer_list<std::string_view> commands) {
  for (std::string_view command : commands) {
    out.push_back(std::string(kServicePrefix) + std::string(service) + "|" + std::string(command));
  }
}

// is_granted compares whole strings, so a misspelt name here grants nothing and reports no error.
std::vector<std::string> core_default_commands() {
  std::vector<std::string> out;
  add(out, "app",
      {"name", "version", "identifier", "bundle_type", "framework_version",
       "supports_multiple_windows", "register_listener", "remove_listener"});
  add(out, "event", {"emit", "emit_to", "listen", "unlisten"});
  add(out, "image", {"new", "from_bytes", "from_path", "rgba", "size"});
  add(out, "menu",
      {"new",
       "append",
       "prepend",
       "insert",
       "remove",
       "remove_at",
       "items",
       "get",
       "popup",
       "create_default",
       "set_as_app_menu",
       "set_as_window_menu",
       "text",
       "set_text",
       "is_enabled",
       "set_enabled",
       "set_accelerator",
       "is_checked",
       "set_checked",
       "set_icon",
       "set_as_windows_menu_for_nsapp",
       "set_as_help_menu_for_nsapp"});
  add(out, "path",
      {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
       "resolve_directory"});
  add(out, "resources", {"close"});
  add(out, "tray",
      {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
       "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click",
       "get_rect"});
  add(out, "webview",
      {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"});
  // Queries only: nothing that moves, resizes, retitles or closes the window,
  // apart from the title bar's maximise toggle.
  add(out, "window",
      {"get_all_windows",
       "scale_factor",
       "inner_position",
       "outer_position",
       "inner_size",
       "outer_size",
       "is_fullscreen",
       "is_minimized",
       "is_maximized",
       "is_focused",
       "is_decorated",
       "is_resizable",
       "is_maximizable",
       "is_minimizable",
       "is_closable",
       "is_visible",
       "is_enabled",
       "is_focusable",
       "is_always_on_top",
       "is_visible_on_all_workspaces",
       "title",
       "current_monitor",
       "primary_monitor",
       "monitor_from_point",
       "available_monitors",
       "cursor_position",
       "theme",
       "internal_toggle_maximize"});
  return out;
}

}  // namespace

// Neither pattern contains a wildcard, so both sets apply to the label "main" alone and a second
// window would get no grants from them.
std::vector<GrantSet> default_grants() {
  std::vector<std::string> dialog;
  add(dialog, "dialog", {"message", "open", "save"});
  return {GrantSet{"core:default", "main", true, core_default_commands()},
          GrantSet{"dialog:default", "main", true, std::move(dialog)}};
}

// With pattern "*ab" and label "aab", the "*" first takes nothing and "a" matches, but "b" then
// meets the second "a". The match restarts with "*" covering one byte, and "ab" fits the rest.
bool glob_matches(std::string_view pattern, std::string_view label) {
  // Iterative match with one backtrack point for the last "*".
  std::size_t p = 0;
  std::size_t l = 0;
  std::size_t star = std::string_view::npos;
  // Label position at which the text after the last "*" is currently being tried; it moves forward
  // by one byte on each retry.
  std::size_t resume = 0;
  while (l < label.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == label[l])) {
      ++p;
      ++l;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // A later "*" replaces the earlier one as the place to return to, so one saved position is
      // enough and no recursion is needed.
      star = p++;
      resume = l;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      l = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The label is used up here, so any pattern text left after trailing "*"s means no match:
  // "main?" does not match "main".
  return p == pattern.size();
}

// The conditions must hold within the same set; a label matched by one set does not unlock
// commands listed in another. `command` has to be the full "plugin:<service>|<command>" text, and
// an empty `grants` refuses everything.
bool is_granted(std::span<const GrantSet> grants, std::string_view command,
                std::string_view window_label, bool content_is_local) {
  return std::any_of(grants.begin(), grants.end(), [&](const GrantSet& set) {
    if (set.local_only && !content_is_local) return false;
    if (!glob_matches(set.window_pattern, window_label)) return false;
    return std::find(set.commands.begin(), set.commands.end(), command) != set.commands.end();
  });
}

}  // namespace tarnvale_gui
