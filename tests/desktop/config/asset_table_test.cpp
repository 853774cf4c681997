/*
 * Asks serve_asset for paths and compares the answers with the source files that the embedded,
 * brotli-compressed entries were made from. lookup_table() pairs names with the contents of other
 * files, so the body shows which entry was found. A request goes through the lookup steps, then
 * decompression, then the content type, and documents also get the policy header. An entry that
 * fails to decompress is passed over as if it were absent, and the last resort is "/index.html".
 */
#include "desktop/config/asset_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "desktop/config/asset_table.h"  // twice: the include guard holds
#include "desktop/config/embedded_assets.h"

namespace tarnvale_gui {
namespace {

// The test binary links the window tests' page (tests/gui/page and the
// framework modules of web/assets), compressed by the brotli command.
std::vector<std::uint8_t> source_file(const std::string& path) {
  // A file that cannot be opened gives an empty vector and no error, so it shows up in the
  // comparison that follows.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives a view of the embedded bytes, not a copy. An unknown path marks the test as failed and
// returns an empty view, as a function with a return value cannot use ASSERT.
std::span<const std::uint8_t> compressed(std::string_view path) {
  for (const EmbeddedFile& file : embedded_page_files()) {
    if (file.path == path) return file.brotli;
  }
  ADD_FAILURE() << "no embedded " << path;
  return {};
}

const std::string kCss = std::string(TARNVALE_SOURCE_DIR) + "/tests/gui/page/assets/test-page.css";
const std::string kHtml = std::string(TARNVALE_SOURCE_DIR) + "/tests/gui/page/index.html";
const std::string kCore = std::string(TARNVALE_SOURCE_DIR) + "/web/assets/core-DhEqZVGG.js";

// Entries named as the lookup cases need them; each holds a different file
// so the body tells which entry answered.
AssetTable lookup_table() {
  AssetTable table;
  // Other tests reach the first two entries by position, assets[0] and assets[1], so their order
  // has to stay.
  table.assets.push_back({"/index.html", compressed("/index.html"), {}});
  table.assets.push_back({"/docs.html", compressed("/assets/test-page.css"), {}});
  table.assets.push_back({"/guide/index.html", compressed("/assets/core-DhEqZVGG.js"), {}});
  table.assets.push_back({"/assets/a b.js", compressed("/assets/core-DhEqZVGG.js"), {}});
  table.bridge_script_hashes = {"'sha256-one'", "'sha256-two'"};
  return table;
}

TEST(ServeAsset, LooksUpThePathThenHtmlThenIndexThenTheDocument) {
  const AssetTable table = lookup_table();
  const auto html = source_file(kHtml);
  const auto css = source_file(kCss);
  const auto core = source_file(kCore);
  struct Case {
    const char* request;
    // Points at one of the three local bodies above, which outlive the table of cases.
    const std::vector<std::uint8_t>* body;
  };
  // "/guide/" shows the whole path: the slash goes, "/guide" and "/guide.html" are not in the
  // table, and "/guide/index.html" answers. "/docs" already stops at the second step.
  const Case cases[] = {
      {"/", &html},  // empty after the slash: the document
      {"", &html},
      {"/index.html", &html},
      {"/docs", &css},       // + ".html"
      {"/docs/", &css},      // trailing slash removed first
      {"/docs.html", &css},  // the path itself
      {"/guide", &core},     // + "/index.html"
      {"/guide/", &core},
      {"/assets/a%20b.js", &core},    // percent-decoded
      {"/assets/missing.js", &html},  // nothing named: the document
      {"/no/such/page", &html},
      {"/%zz", &html},  // a malformed escape stays as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const AssetResponse r = serve_asset(table, c.request);
    // Holds for unknown paths too: they get the document with 200, not an error.
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, *c.body);
  }
}

TEST(ServeAsset, ContentTypeByExtensionAndThePolicyOnlyOnDocuments) {
  AssetTable table = lookup_table();
  table.assets.push_back({"/style.css", compressed("/assets/test-page.css"), {}});
  // Hashes kept with one entry belong to that document alone, so "/" must not list this one.
  table.assets[1].inline_script_hashes = {"'sha256-inline'"};  // "/docs.html"
  const std::string base =
      "default-src 'self'; script-src 'self'%s; style-src 'self' 'unsafe-inline'; "
      "img-src 'self' data:; font-src 'self' data:; connect-src 'self'; object-src 'none'; "
      "base-uri 'self'; frame-ancestors 'none'";
  // Puts the sources where "%s" stands, right after 'self', so a text that is not empty must begin
  // with a space.
  auto policy_with = [&](const std::string& sources) {
    std::string text = base;
    text.replace(text.find("%s"), 2, sources);
    return text;
  };
  struct Case {
    const char* request;
    const char* type;
    std::string policy;  // empty: no header at all
  };
  // The document's own hashes come before those of the bridge scripts. Scripts and styles carry no
  // header at all, which an empty policy stands for here.
  const Case cases[] = {
      {"/", "text/html", policy_with(" 'sha256-one' 'sha256-two'")},
      {"/docs", "text/html", policy_with(" 'sha256-inline' 'sha256-one' 'sha256-two'")},
      {"/assets/a%20b.js", "text/javascript", ""},
      {"/style.css", "text/css", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const AssetResponse r = serve_asset(table, c.request);
    EXPECT_EQ(r.content_type, c.type);
    if (c.policy.empty()) {
      EXPECT_TRUE(r.headers.empty());
    } else {
      ASSERT_EQ(r.headers.size(), 1u);
      EXPECT_EQ(r.headers[0].first, "Content-Security-Policy");
      EXPECT_EQ(r.headers[0].second, c.policy);
    }
  }
  // What counts is the text after the last dot of the last path segment: "/x.tar.gz" is judged by
  // "gz", and the dot in "/dir.d/file" belongs to a folder. An unknown or absent extension gives
  // the general binary type.
  for (const auto& [name, type] : std::vector<std::pair<const char*, const char*>>{
           {"/a/b.mjs", "text/javascript"},
           {"/x.json", "application/json"},
           {"/x.svg", "image/svg+xml"},
           {"/x.png", "image/png"},
           {"/x.woff2", "font/woff2"},
           {"/x", "application/octet-stream"},
           {"/x.tar.gz", "application/octet-stream"},
           {"/dir.d/file", "application/octet-stream"}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(content_type_for(name), type);
  }
}

TEST(ServeAsset, AnEntryThatDoesNotDecompressCountsAsMissing) {
  const auto good = compressed("/assets/test-page.css");
  const std::vector<std::uint8_t> truncated(
      good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  std::vector<std::uint8_t> trailing_bytes(good.begin(), good.end());
  // The stream before this byte is complete, so the case shows that the input must end where the
  // stream ends.
  trailing_bytes.push_back(0x00);
  const std::vector<std::uint8_t>& trailing = trailing_bytes;
  const std::vector<std::uint8_t> plain = source_file(kCss);  // stored without compression
  for (const std::vector<std::uint8_t>* bytes : {&truncated, &trailing, &plain}) {
    AssetTable table = lookup_table();
    // The entry may only view these bytes, so the vectors are declared outside the loop and
    // outlive each table.
    table.assets[1].compressed = *bytes;  // "/docs.html"
    const AssetResponse r = serve_asset(table, "/docs.html");
    EXPECT_EQ(r.body, source_file(kHtml));  // fell through to the document
  }
  // Without a document that decompresses there is nothing to answer.
  AssetTable table = lookup_table();
  // With the document broken as well, the last step of the lookup has nothing left, and only then
  // does the status become 404.
  table.assets[0].compressed = truncated;
  const AssetResponse missing = serve_asset(table, "/nothing");
  EXPECT_EQ(missing.status, 404);
  EXPECT_TRUE(missing.headers.empty());
  // No bytes at all are not a valid stream: the answer is "no value", not an empty body.
  EXPECT_FALSE(brotli_decompress({}).has_value());
}

TEST(ServeAsset, EveryEmbeddedFileDecompressesToItsSource) {
  const AssetTable table = embedded_asset_table();
  ASSERT_FALSE(table.assets.empty());
  for (const Asset& asset : table.assets) {
    SCOPED_TRACE(asset.path);
    // Asset paths start with a slash; without it the rest can be appended to a source folder.
    const std::string rel = asset.path.substr(1);
    // The framework modules come from web/, all other entries from the test page's folder. A new
    // module whose name matches none of these patterns would be looked for in the wrong place.
    const bool framework_module = rel.rfind("assets/core-", 0) == 0 ||
                                  rel.rfind("assets/webview-", 0) == 0 ||
                                  rel == "assets/index-C4lDuuOm.js";
    const std::string source =
        std::string(TARNVALE_SOURCE_DIR) + (framework_module ? "/web/" : "/tests/gui/page/") + rel;
    const auto body = brotli_decompress(asset.compressed);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(*body, source_file(source));
    // Each stored form must be smaller than its source, so a file embedded without compression
    // fails here.
    EXPECT_LT(asset.compressed.size(), body->size());
  }
}

}  // namespace
}  // namespace tarnvale_gui
