#ifndef TARNVALE_DESKTOP_CONFIG_SECURITY_POLICY_H_
#define TARNVALE_DESKTOP_CONFIG_SECURITY_POLICY_H_

// The page's content security policy. The page's own meta element carries
// the same text; served documents get it as a header with script hashes.

#include <span>
#include <string>
#include <string_view>

namespace tarnvale_gui {

// The scheme under which the window loads the page, and the page's address.
inline constexpr std::string_view kAppScheme = "tarnvale";
inline constexpr std::string_view kAppOrigin = "tarnvale://localhost";
inline constexpr std::string_view kPageUrl = "tarnvale://localhost/index.html";

// The nine directives, joined by "; ".
std::string security_policy_text();

// The policy with "script-src" extended by `script_sources` (hash sources
// such as "'sha256-...'"), in the order given.
std::string security_policy_text(std::span<const std::string> script_sources);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_CONFIG_SECURITY_POLICY_H_
