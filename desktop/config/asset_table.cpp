/*
 * Answers page requests from Brotli-compressed files held in memory. The request path is decoded
 * and normalised, then up to four keys are tried in turn; the first whose entry exists and
 * decompresses becomes the response, typed by its extension. HTML responses also get a policy
 * header built from the document's own script hashes and the table's bridge hashes. Nothing is
 * cached, so a file is decompressed again for each request that reaches it.
 */
#include "desktop/config/asset_table.h"

#include <brotli/decode.h>

#include <array>
#include <memory>

#include "desktop/config/security_policy.h"

namespace tarnvale_gui {
namespace {

struct DecoderFree {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// An unknown key and an entry that does not decompress both give nothing, so serve_asset goes on
// to its next key in either case.
std::optional<AssetResponse> answer_entry(const AssetTable& table, std::string_view key) {
  const Asset* asset = table.find(key);
  if (asset == nullptr) return std::nullopt;
  auto body = brotli_decompress(asset->compressed);
  if (!body) return std::nullopt;
  AssetResponse response;
  response.status = 200;
  response.content_type = std::string(content_type_for(asset->path));
  response.body = std::move(*body);
  if (ends_with(asset->path, ".html")) {
    // This is a copy because the bridge hashes are appended to it while the table stays const.
    std::vector<std::string> sources = asset->inline_script_hashes;
    sources.insert(sources.end(), table.bridge_script_hashes.begin(),
                   table.bridge_script_hashes.end());
    response.headers.emplace_back("Content-Security-Policy", security_policy_text(sources));
  }
  return response;
}

}  // namespace

// The comparison is exact and case-sensitive, and the first of two equal paths wins. The pointer
// refers into `assets`, so it holds only while that vector is unchanged.
const Asset* AssetTable::find(std::string_view path) const {
  for (const Asset& asset : assets) {
    if (asset.path == path) return &asset;
  }
  return nullptr;
}

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, DecoderFree> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!state) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::array<std::uint8_t, 16384> chunk{};
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  for (;;) {
    std::size_t available_out = chunk.size();
    std::uint8_t* next_out = chunk.data();
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        state.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // The output is kept before the result is examined, because the call that reports success can
    // also deliver the last bytes.
    out.insert(out.end(), chunk.data(), next_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      // Bytes after the end of the stream mean the entry is not what was stored.
      if (available_in != 0) return std::nullopt;
      return out;
    }
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    return std::nullopt;  // an error, or the stream ends too early
  }
}

std::string_view content_type_for(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // Only the last path component is searched, so a dot in a folder name does not count:
  // "/v1.2/readme" has no extension.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  const std::string_view ext = name.substr(dot + 1);
  struct Type {
    std::string_view ext, type;
  };
  static constexpr Type kTypes[] = {{"html", "text/html"},        {"js", "text/javascript"},
                                    {"mjs", "text/javascript"},   {"css", "text/css"},
                                    {"json", "application/json"}, {"svg", "image/svg+xml"},
                                    {"png", "image/png"},         {"ico", "image/x-icon"},
                                    {"woff2", "font/woff2"},      {"txt", "text/plain"}};
  for (const Type& t : kTypes) {
    if (t.ext == ext) return t.type;
  }
  return "application/octet-stream";
}

// Decoding is a single pass: "%2541" becomes "%41" and is not decoded again. A "%" with fewer than
// two characters after it is copied unchanged.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_digit(text[i + 1]);
      const int lo = hex_digit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

AssetResponse serve_asset(const AssetTable& table, std::string_view request_path) {
  std::string path = percent_decode(request_path);
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) path = "index.html";
  if (path.front() != '/') path.insert(path.begin(), '/');
  // For "/docs/" the keys are "/docs", "/docs.html", "/docs/index.html" and "/index.html". Because
  // of the last one, an unknown path normally receives the start page with status 200 rather than
  // a 404.
  for (const std::string& key :
       {path, path + ".html", path + "/index.html", std::string("/index.html")}) {
    if (auto response = answer_entry(table, key)) return std::move(*response);
  }
  AssetResponse missing;
  missing.content_type = "text/plain";
  return missing;
}

}  // namespace tarnvale_gui
