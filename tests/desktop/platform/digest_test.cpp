#include "desktop/platform/digest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "desktop/platform/digest.h"  // twice: the include guard holds
#include "engine/temp_folder.h"

namespace tarnvale_gui {
namespace {

// The digest that the system's sha256sum prints for a file.
std::string sha256sum_of(const std::filesystem::path& path) {
  const std::string command = "sha256sum '" + path.string() + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  if (!pipe) return {};
  char line[200] = {};
  if (std::fgets(line, sizeof line, pipe.get()) == nullptr) return {};
  return std::string(line).substr(0, 64);
}

TEST(Sha256File, AgreesWithSha256sumAcrossChunkBoundaries) {
  tvtest::TempFolder temp;
  // Empty, one byte, exactly one 64 KiB chunk, one byte more, and several chunks.
  for (const std::size_t size : {0u, 1u, 65536u, 65537u, 200003u}) {
    SCOPED_TRACE(size);
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 131 + 7) % 251);
    const auto path = temp / ("f" + std::to_string(size));
    tvtest::write_file(path, content);
    const auto digest = sha256_file(path);
    ASSERT_TRUE(digest.has_value());
    EXPECT_EQ(*digest, sha256sum_of(path));
  }
  // FIPS 180-4's digest of the empty message.
  EXPECT_EQ(sha256_file(temp / "f0"),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(Sha256File, NothingForWhatCannotBeRead) {
  tvtest::TempFolder temp;
  EXPECT_FALSE(sha256_file(temp / "missing").has_value());
  EXPECT_FALSE(sha256_file(temp.path()).has_value());  // a folder opens but does not read
}

TEST(Base64, Rfc4648Vectors) {
  // RFC 4648, section 10.
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    SCOPED_TRACE(plain);
    const std::string text(plain);
    EXPECT_EQ(
        base64_encode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())),
        encoded);
  }
  const std::uint8_t high[] = {0xFB, 0xFF, 0xBF};
  EXPECT_EQ(base64_encode(high), "+/+/");
}

}  // namespace
}  // namespace tarnvale_gui
