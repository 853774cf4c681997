#include "desktop/config/embedded_assets.h"

#include "desktop/bridge/bridge_scripts.h"

namespace tarnvale_gui {

AssetTable embedded_asset_table() {
  AssetTable table;
  for (const EmbeddedFile& file : embedded_page_files()) {
    // The page keeps its scripts in files; no document gets inline-script hashes.
    table.assets.push_back(Asset{std::string(file.path), file.brotli, {}});
  }
  for (const BridgeScript& script : bridge_scripts()) {
    table.bridge_script_hashes.emplace_back(script.hash_source);
  }
  return table;
}

}  // namespace tarnvale_gui
