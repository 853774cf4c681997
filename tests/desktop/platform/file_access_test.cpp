/*
 * Runs two whole-file readers over files written to a temporary folder: one fills a buffer that
 * the caller keeps, the other returns a result holding the text. The first test covers contents,
 * reuse of one buffer and error codes, the second the byte limit. A patterned text makes a lost or
 * swapped block show when contents are compared.
 */
#include "desktop/platform/file_access.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/shell_support.h"

namespace tarnvale_gui {
namespace {

namespace fs = std::filesystem;

// A text of `size` bytes that differs from one offset to the next.
std::string pattern(std::size_t size) {
  std::string text(size, '\0');
  // The i / 251 term shifts the letters by one every 251 bytes, so the text is not a plain 26-byte
  // cycle: offset 0 gives 'a', offset 251 gives (1757 + 1) % 26 = 16, 'q'.
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return text;
}

TEST(ReadWholeFile, ReusedBufferHoldsOnlyTheLatestFile) {
  tvtest::AppFolder folder;
  const fs::path dir = folder.outside();
  tvtest::write_file(dir / "long", pattern(200'000));  // several reads of 64 KiB
  tvtest::write_file(dir / "short", std::string("abc"));
  tvtest::write_file(dir / "empty", std::string());
  struct Case {
    const char* name;
    std::string expected;
  };
  // Longest first, so that text left in the buffer from an earlier round would show in a shorter
  // one.
  const Case cases[] = {{"long", pattern(200'000)}, {"short", "abc"}, {"empty", ""}};
  std::string buffer = "left over";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(read_whole_file_into(dir / c.name, buffer));
    EXPECT_EQ(buffer, c.expected);
    const auto whole = read_whole_file(dir / c.name);
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.value(), c.expected);
  }
  EXPECT_EQ(read_whole_file_into(dir / "missing", buffer),
            std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_EQ(read_whole_file_into(dir, buffer), std::make_error_code(std::errc::is_a_directory));
}

TEST(ReadWholeFile, LimitCountsEveryByte) {
  tvtest::AppFolder folder;
  const fs::path file = folder.outside() / "f";
  tvtest::write_file(file, pattern(70'000));
  struct Case {
    std::size_t max_bytes;
    bool fits;
  };
  for (const Case& c : {Case{70'000, true}, Case{69'999, false}, Case{65'536, false},
                        Case{10, false}, Case{0, false}}) {
    SCOPED_TRACE(c.max_bytes);
    std::string buffer;
    const std::error_code error = read_whole_file_into(file, buffer, c.max_bytes);
    if (c.fits) {
      EXPECT_FALSE(error);
      EXPECT_EQ(buffer.size(), 70'000u);
    } else {
      EXPECT_EQ(error, std::make_error_code(std::errc::file_too_large));
    }
    EXPECT_EQ(read_whole_file(file, c.max_bytes).ok(), c.fits);
  }
}

}  // namespace
}  // namespace tarnvale_gui
