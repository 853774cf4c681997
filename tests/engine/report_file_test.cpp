#include "engine/report_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "engine/report_file.h"  // twice: the include guard holds
#include "engine/temp_folder.h"

namespace tarnvale {
namespace {

namespace fs = std::filesystem;
using tvtest::names_in;
using tvtest::read_file;
using tvtest::TempFolder;
using tvtest::write_file;

TEST(NamesFolder, FoldersLinksToThemAndTrailingSeparators) {
  TempFolder tmp;
  fs::create_directory(tmp / "dir");
  write_file(tmp / "file", "x");
  fs::create_symlink(tmp / "dir", tmp / "dir-link");
  fs::create_symlink(tmp / "gone", tmp / "dangling");
  struct Case {
    const char* name;
    fs::path path;
    bool folder;
  };
  const Case cases[] = {
      {"a folder", tmp / "dir", true},
      {"a link to a folder", tmp / "dir-link", true},
      {"a missing name ending in a separator", tmp.path() / "new" / "", true},
      {"a file", tmp / "file", false},
      {"a missing name", tmp / "new.json", false},
      {"a dangling link", tmp / "dangling", false},
      {"the empty path", fs::path(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(names_folder(c.path), c.folder);
  }
}

// The link's own text, or empty when the name is no link.
std::string link_text(const fs::path& path) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(path, ec)) ? fs::read_symlink(path, ec).string() : "";
}

TEST(WriteReportFile, FollowsLinksToTheFileItReplaces) {
  struct Case {
    const char* name;
    std::function<void(const TempFolder&)> setup;
    const char* report;              // the path given, inside the temp folder
    const char* target;              // where the text must land
    std::vector<std::string> names;  // in the target's folder afterwards
  };
  const Case cases[] = {
      {"a new file", {}, "r.json", "r.json", {"r.json"}},
      {"a longer file replaced",
       [](const TempFolder& t) { write_file(t / "r.json", std::string(5000, 'z')); },
       "r.json",
       "r.json",
       {"r.json"}},
      {"a link to a file",
       [](const TempFolder& t) {
         write_file(t / "t.json", std::string(5000, 'z'));
         fs::create_symlink("t.json", t / "r.json");
       },
       "r.json",
       "t.json",
       {"r.json", "t.json"}},
      {"a dangling link",
       [](const TempFolder& t) { fs::create_symlink("t.json", t / "r.json"); },
       "r.json",
       "t.json",
       {"r.json", "t.json"}},
      {"a chain of links, relative to each link's folder",
       [](const TempFolder& t) {
         fs::create_directories(t / "a" / "b");
         fs::create_symlink("b/mid", t / "a" / "r.json");
         fs::create_symlink("../t.json", t / "a" / "b" / "mid");
       },
       "a/r.json",
       "a/t.json",
       {"b", "r.json", "t.json"}},
  };
  const std::string text = "{\n  \"report\": 1\n}\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    if (c.setup) c.setup(tmp);
    const std::string link_before = link_text(tmp / c.report);

    EXPECT_EQ(write_report_file(tmp / c.report, text), std::error_code());
    EXPECT_EQ(read_file(tmp / c.target), text);
    EXPECT_EQ(link_text(tmp / c.report), link_before) << "the link itself was replaced";
    EXPECT_EQ(names_in((tmp / c.target).parent_path()), c.names) << "a temporary was left behind";
  }
}

TEST(WriteReportFile, ALinkLoopIsAnErrorAndChangesNothing) {
  TempFolder tmp;
  fs::create_symlink("b", tmp / "a");
  fs::create_symlink("a", tmp / "b");
  EXPECT_EQ(write_report_file(tmp / "a", "{}\n"),
            std::make_error_code(std::errc::too_many_symbolic_link_levels));
  EXPECT_EQ(link_text(tmp / "a"), "b");
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"a", "b"}));
}

TEST(WriteReportFile, WritesIntoAPipeAndLeavesItThere) {
  TempFolder tmp;
  const fs::path fifo = tmp / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Our own end open for reading and writing: the write below finds its
  // reader at once, and the text (far below a pipe's buffer) waits in it.
  const int reader = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  fs::create_symlink("pipe", tmp / "r.json");

  const std::string text = "{\n  \"through\": \"a pipe\"\n}\n";
  EXPECT_EQ(write_report_file(tmp / "r.json", text), std::error_code());
  std::string got(text.size() + 16, '\0');
  const ::ssize_t n = ::read(reader, got.data(), got.size());
  ::close(reader);
  ASSERT_GE(n, 0);
  got.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(got, text);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
  EXPECT_EQ(link_text(tmp / "r.json"), "pipe");
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"pipe", "r.json"}));
}

TEST(WriteReportFile, WritesIntoADeviceThroughALink) {
  TempFolder tmp;
  fs::create_symlink("/dev/null", tmp / "r.json");
  EXPECT_EQ(write_report_file(tmp / "r.json", "{}\n"), std::error_code());
  EXPECT_EQ(link_text(tmp / "r.json"), "/dev/null");
  EXPECT_TRUE(fs::is_character_file(fs::status("/dev/null")));
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"r.json"});
}

TEST(WriteReportFile, AFolderIsAnErrorAndStaysEmpty) {
  TempFolder tmp;
  fs::create_directory(tmp / "r.json");
  EXPECT_EQ(write_report_file(tmp / "r.json", "{}\n"),
            std::make_error_code(std::errc::is_a_directory));
  EXPECT_TRUE(names_in(tmp / "r.json").empty());
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"r.json"});
}

}  // namespace
}  // namespace tarnvale
