/*
 * Gives tests a private folder and small helpers to fill and inspect it. TempFolder creates the
 * directory on construction and deletes it with its contents on destruction, so paths taken from
 * it are useful only while it lives. The free functions work on any path and share no state.
 */
#ifndef TARNVALE_TESTS_ENGINE_TEMP_FOLDER_H_
#define TARNVALE_TESTS_ENGINE_TEMP_FOLDER_H_

// A fresh folder per test under the build's test temp folder (or another
// base), removed again when the test ends.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace tvtest {

class TempFolder {
 public:
  // Needs a running test: outside one, current_test_info() is null.
  explicit TempFolder(const std::filesystem::path& base = TARNVALE_TEST_TMP) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& ch : name) {
      if (ch == '/') ch = '_';  // parameterised names
    }
    // The process id separates parallel test processes, the counter several folders within one
    // test.
    path_ = base / (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // The error code overloads keep the destructor from throwing. Owner rights come back first,
    // since a test may have removed them.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same folder twice.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// A file that cannot be opened reads as an empty string.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, sorted.
inline std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    out.push_back(entry.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tvtest

#endif  // TARNVALE_TESTS_ENGINE_TEMP_FOLDER_H_
