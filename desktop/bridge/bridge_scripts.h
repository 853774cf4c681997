#ifndef TARNVALE_DESKTOP_BRIDGE_BRIDGE_SCRIPTS_H_
#define TARNVALE_DESKTOP_BRIDGE_BRIDGE_SCRIPTS_H_

// The scripts the window injects into every page (bridge/scripts/*.js),
// compiled in with their hash sources for the security policy.

#include <span>
#include <string_view>

namespace tarnvale_gui {

struct BridgeScript {
  std::string_view name;         // "1-ipc.js"
  std::string_view source;       // the script text, as injected
  std::string_view hash_source;  // "'sha256-<Base64 of SHA-256 of source>'"
};

// In injection order.
std::span<const BridgeScript> bridge_scripts();

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_BRIDGE_BRIDGE_SCRIPTS_H_
