#ifndef TARNVALE_DESKTOP_CONFIG_APP_CONFIG_H_
#define TARNVALE_DESKTOP_CONFIG_APP_CONFIG_H_

// The fixed description of the desktop application that the window
// framework is started with. Built once, before the event loop, and only
// read afterwards.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "desktop/config/asset_table.h"
#include "desktop/config/permissions.h"

namespace tarnvale_gui {

struct SemanticVersion {
  std::uint32_t major = 0, minor = 0, patch = 0;
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

struct AppIdentity {
  std::string product_name;  // "Tarnvale"
  std::string version_text;  // "1.0.11"
  SemanticVersion version;
  std::string identifier;  // "com.pellimore.tarnvale"
  std::string package_name;
  std::string authors;
};

struct WindowConfig {
  std::string label;  // the grants are bound to it
  std::string url;    // the page under the app scheme
  std::string title;
  int width = 0, height = 0;          // initial inner size, logical pixels
  int min_width = 0, min_height = 0;  // no maximum
  bool centred = true;
  bool resizable = true;
  bool file_drop = true;  // file drags go to the page as notifications
};

// 32 x 32 RGBA, rows top to bottom.
inline constexpr int kWindowIconEdge = 32;
using WindowIconPixels =
    std::array<std::uint8_t, std::size_t{4} * kWindowIconEdge * kWindowIconEdge>;

struct AppConfig {
  AppIdentity identity;
  WindowConfig window;
  std::string security_policy;  // as the page's meta element states it
  std::vector<GrantSet> grants;
  AssetTable assets;
  WindowIconPixels icon{};
};

// "1.0.11" and the like: three decimal numbers, nothing else.
tarnvale::Result<SemanticVersion, std::string> parse_semantic_version(const std::string& text);

// Builds the configuration around the asset table. The version text and the
// window-label pattern are checked here; they are constants of the build, so
// a failure means a broken build.
tarnvale::Result<AppConfig, std::string> build_app_config(AssetTable assets);

// The default window icon.
const WindowIconPixels& window_icon_pixels();

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_CONFIG_APP_CONFIG_H_
