/*
 * Wraps the generated script table in views on the first call and returns that same list
 * afterwards; the script bytes are not copied.
 */
#include "desktop/bridge/bridge_scripts.h"

#include <vector>

#include "bridge_scripts_data.h"

namespace tarnvale_gui {

std::span<const BridgeScript> bridge_scripts() {
  static const std::vector<BridgeScript> scripts = [] {
    std::vector<BridgeScript> out;
    for (const generated::GeneratedScript& s : generated::kScripts) {
      out.push_back({s.name, {reinterpret_cast<const char*>(s.bytes), s.size}, s.hash_source});
    }
    return out;
  }();
  return scripts;
}

}  // namespace tarnvale_gui
