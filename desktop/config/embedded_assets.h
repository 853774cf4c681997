#ifndef TARNVALE_DESKTOP_CONFIG_EMBEDDED_ASSETS_H_
#define TARNVALE_DESKTOP_CONFIG_EMBEDDED_ASSETS_H_

// The page files compiled into this executable. Each executable links one
// set: the application's web/ folder, or a test page.

#include <cstdint>
#include <span>
#include <string_view>

#include "desktop/config/asset_table.h"

namespace tarnvale_gui {

struct EmbeddedFile {
  std::string_view path;  // "/index.html"
  std::span<const std::uint8_t> brotli;
};

// Defined by the generated asset source of the linked set.
std::span<const EmbeddedFile> embedded_page_files();

// The linked set's files with the bridge scripts' hash sources.
AssetTable embedded_asset_table();

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_CONFIG_EMBEDDED_ASSETS_H_
