#include "desktop/config/security_policy.h"

#include <array>

namespace tarnvale_gui {
namespace {

// The page talks to the shell through the web view's script message channel,
// not through a URL, so "connect-src" names no origin beyond the page's own.
constexpr std::array<std::string_view, 9> kDirectives = {
    "default-src 'self'",   "script-src 'self'",     "style-src 'self' 'unsafe-inline'",
    "img-src 'self' data:", "font-src 'self' data:", "connect-src 'self'",
    "object-src 'none'",    "base-uri 'self'",       "frame-ancestors 'none'"};

constexpr std::size_t kScriptSrc = 1;

}  // namespace

std::string security_policy_text() { return security_policy_text({}); }

std::string security_policy_text(std::span<const std::string> script_sources) {
  std::string text;
  for (std::size_t i = 0; i < kDirectives.size(); ++i) {
    if (i > 0) text += "; ";
    text += kDirectives[i];
    if (i == kScriptSrc) {
      for (const std::string& source : script_sources) text += ' ' + source;
    }
  }
  return text;
}

}  // namespace tarnvale_gui
