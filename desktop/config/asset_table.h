#ifndef TARNVALE_DESKTOP_CONFIG_ASSET_TABLE_H_
#define TARNVALE_DESKTOP_CONFIG_ASSET_TABLE_H_

// The page files compiled into the program, Brotli-compressed, and how a
// request under the app scheme is answered from them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnvale_gui {

struct Asset {
  std::string path;                               // "/index.html", "/assets/x.js"
  std::span<const std::uint8_t> compressed;       // Brotli stream, static storage
  std::vector<std::string> inline_script_hashes;  // hash sources, for documents
};

struct AssetTable {
  std::vector<Asset> assets;
  // "'sha256-<Base64>'" of each script the shell injects into every page.
  std::vector<std::string> bridge_script_hashes;

  const Asset* find(std::string_view path) const;
};

struct AssetResponse {
  int status = 404;
  std::string content_type;
  std::vector<std::uint8_t> body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// The whole Brotli stream decompressed, or nothing when it is not one
// complete, valid stream.
std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream);

// By the last extension of the name; "application/octet-stream" otherwise.
std::string_view content_type_for(std::string_view path);

// Percent-decodes `%XX` sequences; a malformed one is kept as it stands.
std::string percent_decode(std::string_view text);

// Answers a request path (no query, no fragment): percent-decoded, a trailing
// "/" removed, empty standing for "index.html"; then the path itself, the
// path + ".html", the path + "/index.html" and at last "/index.html" are
// tried. An entry that does not decompress counts as missing. HTML answers
// carry "Content-Security-Policy" with the document's inline-script hashes
// and the bridge hashes added to "script-src". 404 when even the document is
// missing.
AssetResponse serve_asset(const AssetTable& table, std::string_view request_path);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_CONFIG_ASSET_TABLE_H_
