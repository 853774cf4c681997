// Reading an input whole.

#include "engine/file_bytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <vector>

#include "engine/temp_folder.h"

namespace tarnvale {
namespace {

std::vector<std::uint8_t> pattern(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 131 + i / 4096);
  return v;
}

TEST(FileBytes, ReadsEveryByteOfFilesOfAnySize) {
  const tvtest::TempFolder tmp;
  // Empty, small, and large enough to be faulted in before the read (with
  // an odd length, so the last page is partly used).
  for (const std::size_t n :
       {std::size_t{0}, std::size_t{1}, std::size_t{5000}, (std::size_t{3} << 20) + 123}) {
    SCOPED_TRACE(n);
    const auto path = tmp.path() / ("f" + std::to_string(n));
    const std::vector<std::uint8_t> want = pattern(n);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(want.data()), static_cast<std::streamsize>(n));
    auto file = FileBytes::read(path);
    ASSERT_TRUE(file.ok()) << file.error().message();
    const auto got = file->bytes();
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end()));
    file->release();
    EXPECT_TRUE(file->bytes().empty());
  }
}

TEST(FileBytes, GivesTheSystemsErrorForWhatCannotBeRead) {
  const tvtest::TempFolder tmp;
  auto missing = FileBytes::read(tmp.path() / "missing.qxd");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);
  auto folder = FileBytes::read(tmp.path());
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), std::errc::is_a_directory);

  // A pipe has no length to read whole: it is not an empty document.
  const auto pipe = tmp.path() / "pipe.qxd";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);  // lets the read's open return
  ASSERT_GE(writer, 0);
  auto piped = FileBytes::read(pipe);
  ::close(writer);
  ASSERT_FALSE(piped.ok());
  EXPECT_EQ(piped.error(), std::errc::invalid_seek);
}

}  // namespace
}  // namespace tarnvale
