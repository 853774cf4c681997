/*
 * Turns a dropped URI list into local file paths and describes drag events to the page as JSON.
 */
#include "desktop/bridge/drop_paths.h"

#include "desktop/config/asset_table.h"
#include "desktop/json_values.h"

namespace tarnvale_gui {

std::vector<std::string> paths_from_uri_list(std::string_view uri_list) {
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start < uri_list.size()) {
    std::size_t end = uri_list.find('\n', start);
    if (end == std::string_view::npos) end = uri_list.size();
    std::string_view line = uri_list.substr(start, end - start);
    // Without a final newline this passes the end of the text, which stops the loop.
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    for (std::string_view prefix : {"file://localhost/", "file:///"}) {
      if (line.substr(0, prefix.size()) == prefix) {
        std::string path = percent_decode(line.substr(prefix.size() - 1));
        // A NUL cannot stand in a path; such a URI is not a file of ours.
        if (path.find('\0') == std::string::npos) paths.push_back(std::move(path));
        break;
      }
    }
  }
  return paths;
}

std::string drag_drop_payload(DragKind kind, const std::vector<std::string>& paths, double x,
                              double y) {
  // Indexed by the enumerator's value, so the order must follow `DragKind`.
  static constexpr const char* kNames[] = {"enter", "over", "drop", "leave"};
  Json payload = Json::object();
  payload["type"] = kNames[static_cast<int>(kind)];
  // Paths accompany only enter and drop, and leave has no position either, so its payload is the
  // type alone.
  if (kind == DragKind::kEnter || kind == DragKind::kDrop) payload["paths"] = paths;
  if (kind != DragKind::kLeave) payload["position"] = {{"x", x}, {"y", y}};
  return to_json_text(payload);
}

}  // namespace tarnvale_gui
