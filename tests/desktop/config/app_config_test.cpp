/*
 * Pins the values of the built configuration, the version texts that parse, and the script hashes
 * the page policy relies on. The hash test ties three places together: the script files in the
 * source tree, the texts compiled into the program with their hash sources, and the hashes in the
 * embedded asset table. If one of them changes alone, the test fails.
 */
#include "desktop/config/app_config.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <fstream>
#include <iterator>

#include "desktop/bridge/bridge_scripts.h"
#include "desktop/config/app_config.h"  // twice: the include guard holds
#include "desktop/config/embedded_assets.h"
#include "desktop/platform/digest.h"

namespace tarnvale_gui {
namespace {

TEST(AppConfig, IdentityWindowAndPolicy) {
  // An empty table carries no script hashes, so script-src in the policy below names 'self' and
  // nothing more.
  auto built = build_app_config(AssetTable{});
  ASSERT_TRUE(built.ok()) << built.error();
  const AppConfig& c = built.value();
  EXPECT_EQ(c.identity.product_name, "Tarnvale");
  EXPECT_EQ(c.identity.version, (SemanticVersion{1, 0, 11}));
  EXPECT_EQ(c.identity.identifier, "com.pellimore.tarnvale");
  EXPECT_EQ(c.identity.package_name, "tarnvale-gui");
  EXPECT_EQ(c.window.label, "main");
  EXPECT_EQ(c.window.url, "tarnvale://localhost/index.html");
  EXPECT_EQ(c.window.title, "Tarnvale");
  EXPECT_EQ(c.window.width, 960);
  EXPECT_EQ(c.window.height, 760);
  EXPECT_EQ(c.window.min_width, 720);
  EXPECT_EQ(c.window.min_height, 560);
  EXPECT_TRUE(c.window.centred);
  EXPECT_TRUE(c.window.file_drop);
  EXPECT_EQ(c.security_policy,
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data:; font-src 'self' data:; connect-src 'self'; "
            "object-src 'none'; base-uri 'self'; frame-ancestors 'none'");
  // The icon: 32 x 32 RGBA, transparent in the rounded corners, opaque inside.
  EXPECT_EQ(c.icon.size(), 4096u);
  EXPECT_EQ(c.icon[3], 0);                         // top-left corner
  // Pixels are stored row by row with four bytes each, alpha last: x 2, y 16 is pixel 16 * 32 + 2
  // = 514, and its alpha is byte 4 * 514 + 3 = 2059.
  EXPECT_EQ(c.icon[4 * (16 * 32 + 2) + 3], 0xff);  // left edge, middle
}

TEST(AppConfig, SemanticVersionTexts) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Exactly three parts, each made of digits: an empty part, a letter or a sign is refused, and so
  // is a number too large for 32 bits.
  const Case cases[] = {{"1.0.11", true},    {"0.0.0", true}, {"1.0", false},
                        {"1.0.11.2", false}, {"1..1", false}, {"a.b.c", false},
                        {"1.0.-1", false},   {"", false},     {"1.0.99999999999", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_semantic_version(c.text).ok(), c.ok);
  }
}

// The policy hashes are those of the injected texts, byte for byte.
TEST(BridgeScripts, HashSourcesAreTheSha256OfTheInjectedText) {
  const auto scripts = bridge_scripts();
  ASSERT_EQ(scripts.size(), 4u);
  const AssetTable table = embedded_asset_table();
  ASSERT_EQ(table.bridge_script_hashes.size(), 4u);
  // One index serves both lists, so the table must hold its hashes in the order of
  // bridge_scripts().
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    SCOPED_TRACE(scripts[i].name);
    const std::string path = std::string(TARNVALE_SOURCE_DIR) + "/desktop/bridge/scripts/" +
                             std::string(scripts[i].name);
    // Binary mode keeps line endings as they are; a single changed byte would give another digest.
    std::ifstream in(path, std::ios::binary);
    const std::string on_disk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(scripts[i].source, on_disk);
    std::uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(on_disk.data()), on_disk.size(), digest);
    const std::string expected = "'sha256-" + base64_encode(digest) + "'";
    EXPECT_EQ(scripts[i].hash_source, expected);
    // 32 bytes make 44 base64 characters; "'sha256-" adds 8 and the closing quote 1, which makes
    // 53.
    EXPECT_EQ(expected.size(), 53u);
    EXPECT_EQ(table.bridge_script_hashes[i], expected);
  }
}

}  // namespace
}  // namespace tarnvale_gui
