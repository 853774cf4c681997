#ifndef TARNVALE_DESKTOP_BRIDGE_DROP_PATHS_H_
#define TARNVALE_DESKTOP_BRIDGE_DROP_PATHS_H_

// File drags: the paths a drag carries, and the notification the page gets.

#include <string>
#include <string_view>
#include <vector>

namespace tarnvale_gui {

// The local paths of a "text/uri-list" (RFC 2483): one URI a line, lines
// starting with "#" are comments. Only "file:" URIs naming this machine
// ("file:///p" or "file://localhost/p") count; percent escapes are decoded.
std::vector<std::string> paths_from_uri_list(std::string_view uri_list);

enum class DragKind { kEnter, kOver, kDrop, kLeave };

// {"type":"enter"|"over"|"drop"|"leave", "paths":[...] (enter and drop
// only), "position":{"x":..,"y":..} (all but leave)}, as JSON text.
std::string drag_drop_payload(DragKind kind, const std::vector<std::string>& paths, double x,
                              double y);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_BRIDGE_DROP_PATHS_H_
