#include "desktop/config/app_config.h"

#include <charconv>

#include "desktop/app_handle.h"
#include "desktop/config/security_policy.h"

namespace tarnvale_gui {
namespace {

constexpr const char* kVersionText = "1.0.11";
constexpr const char* kMainLabel = "main";

// A label pattern is a non-empty glob of printable ASCII.
bool valid_label_pattern(std::string_view pattern) {
  if (pattern.empty()) return false;
  for (char ch : pattern) {
    if (ch <= ' ' || ch > '~') return false;
  }
  return true;
}

// The icon: the brand tint (#3a6ea5) on a rounded square, with a light
// "T" across it; the corners stay transparent.
WindowIconPixels draw_icon() {
  WindowIconPixels px{};
  constexpr int kEdge = kWindowIconEdge;
  constexpr int kRadius = 6;
  for (int y = 0; y < kEdge; ++y) {
    for (int x = 0; x < kEdge; ++x) {
      const int dx =
          x < kRadius ? kRadius - x : (x >= kEdge - kRadius ? x - (kEdge - kRadius - 1) : 0);
      const int dy =
          y < kRadius ? kRadius - y : (y >= kEdge - kRadius ? y - (kEdge - kRadius - 1) : 0);
      const bool inside = dx * dx + dy * dy <= kRadius * kRadius;
      const bool bar = y >= 7 && y < 11 && x >= 7 && x < 25;
      const bool stem = y >= 11 && y < 26 && x >= 14 && x < 18;
      const auto at = static_cast<std::size_t>(4 * (y * kEdge + x));
      if (!inside) continue;  // transparent black
      if (bar || stem) {
        px[at] = 0xf4, px[at + 1] = 0xf6, px[at + 2] = 0xfa;
      } else {
        px[at] = 0x3a, px[at + 1] = 0x6e, px[at + 2] = 0xa5;
      }
      px[at + 3] = 0xff;
    }
  }
  return px;
}

}  // namespace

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
  config.window = WindowConfig{
      kMainLabel, std::string(kPageUrl), "Tarnvale", 960, 760, 720, 560, true, true, true};
  config.security_policy = security_policy_text();
  config.grants = default_grants();
  config.assets = std::move(assets);
  config.icon = window_icon_pixels();
  return config;
}

const WindowIconPixels& window_icon_pixels() {
  static const WindowIconPixels pixels = draw_icon();
  return pixels;
}

}  // namespace tarnvale_gui
