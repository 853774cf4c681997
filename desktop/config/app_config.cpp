/*
 * Assembles the application description from constants: the version text is parsed and the window
 * label checked, then identity, window settings, policy text, grants, the caller's asset table and
 * the drawn icon go into one AppConfig. If either check fails, its message is returned before any
 * field is filled in. The icon is drawn on first use and shared by later calls.
 */
#include "desktop/config/app_config.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "desktop/config/app_icon.h"
#include "desktop/config/security_policy.h"
#include "desktop/platform/app_handle.h"

namespace tarnvale_gui {
namespace {

constexpr const char* kVersionText = "1.0.11";
// The grants in permissions.cpp spell out "main" themselves, so changing the label here alone
// would leave the window matching no grant.
constexpr const char* kMainLabel = "main";

// A label pattern is a non-empty glob of printable ASCII.
bool valid_label_pattern(std::string_view pattern) {
  if (pattern.empty()) return false;
  return std::ranges::all_of(pattern, [](char ch) { return ch > ' ' && ch <= '~'; });
}

// The window icon is the application icon drawn at 32 pixels.
WindowIconPixels draw_window_icon() {
  WindowIconPixels px{};
  const std::vector<std::uint8_t> drawn = draw_app_icon(kWindowIconEdge);
  std::copy_n(drawn.begin(), std::min(drawn.size(), px.size()), px.begin());
  return px;
}

}  // namespace

// One cursor, `at`, moves through the text: "1.0.11" gives 1, 0 and 11, "1.0" fails at the missing
// second dot, and "1.0.11b" fails on the leftover "b".
tarnvale::Result<SemanticVersion, std::string> parse_semantic_version(const std::string& text) {
  SemanticVersion version;
  std::uint32_t* parts[] = {&version.major, &version.minor, &version.patch};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) {
      if (at == end || *at != '.') return std::string("invalid version \"" + text + "\"");
      ++at;
    }
    if (at == end || *at < '0' || *at > '9') {
      return std::string("invalid version \"" + text + "\"");
    }
    const auto [next, ec] = std::from_chars(at, end, *parts[i]);
    // A digit is known to be present, so this catches a number too large for 32 bits, such as
    // 4294967296.
    if (ec != std::errc()) return std::string("invalid version \"" + text + "\"");
    at = next;
  }
  if (at != end) return std::string("invalid version \"" + text + "\"");
  return version;
}

tarnvale::Result<AppConfig, std::string> build_app_config(AssetTable assets) {
  auto version = parse_semantic_version(kVersionText);
  if (!version) return std::string(version.error());
  if (!valid_label_pattern(kMainLabel)) {
    return std::string(std::string("invalid window label pattern \"") + kMainLabel + "\"");
  }
  AppConfig config;
  config.identity =
      AppIdentity{"Tarnvale",     kVersionText, version.value(), std::string(kAppIdentifier),
                  "tarnvale-gui", "Pellimore"};
  // The values are positional: initial size 960 x 760, minimum 720 x 560, then centred, resizable
  // and file_drop.
  config.window = WindowConfig{
      kMainLabel, std::string(kPageUrl), "Tarnvale", 960, 760, 720, 560, true, true, true};
  config.security_policy = security_policy_text();
  config.grants = default_grants();
  config.assets = std::move(assets);
  config.icon = window_icon_pixels();
  return config;
}

const WindowIconPixels& window_icon_pixels() {
  static const WindowIconPixels pixels = draw_window_icon();
  return pixels;
}

}  // namespace tarnvale_gui
