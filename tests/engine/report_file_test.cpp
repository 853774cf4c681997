#include "engine/report_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "engine/output_writes.h"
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

TEST(WriteReportFile, ALinkLoopIsKnownBeforehandAndChangesNothing) {
  struct Case {
    const char* name;
    const char* report;
  };
  const Case cases[] = {
      {"the path itself", "a"},
      {"a folder on the way", "a/r.json"},
      {"where a dangling link leads", "to-loop"},
  };
  const auto loop = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    fs::create_symlink("b", tmp / "a");
    fs::create_symlink("a", tmp / "b");
    fs::create_symlink("a/r.json", tmp / "to-loop");
    EXPECT_EQ(report_path_error(tmp / c.report), loop);
    EXPECT_EQ(write_report_file(tmp / c.report, "{}\n"), loop);
    EXPECT_EQ(link_text(tmp / "a"), "b");
    EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"a", "b", "to-loop"}));
  }
}

TEST(WriteReportFile, NamesUpTo255BytesAreWrittenAndReplaced) {
  std::string two_byte = "x";
  for (int i = 0; i < 127; ++i) two_byte += "\xC3\xA9";
  for (const std::string& name : {std::string(250, 'r') + ".json", two_byte}) {
    SCOPED_TRACE(name.size());
    TempFolder tmp;
    EXPECT_EQ(write_report_file(tmp / name, "first\n"), std::error_code());
    // A leftover at the first temporary's name is left alone.
    const std::string leftover = temporary_name(name, 1);
    write_file(tmp / leftover, "leftover");
    EXPECT_EQ(write_report_file(tmp / name, "second\n"), std::error_code());
    EXPECT_EQ(read_file(tmp / name), "second\n");
    EXPECT_EQ(read_file(tmp / leftover), "leftover");
    fs::remove(tmp / leftover);
    EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{name});
  }
}

// A descriptor number that this process has not open.
int closed_descriptor() {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ::close(fd);
  return fd;
}

// The ways to name descriptor `fd` of this process; the link is made in
// `folder`. A path made for a child process is used by a child of this
// process: there it names another process's descriptor, an ordinary link.
struct DescriptorPath {
  const char* name;
  std::function<fs::path(int fd, const fs::path& folder)> make;
  bool for_child = false;
};
const DescriptorPath kDescriptorPaths[] = {
    {"/dev/fd/N", [](int fd, const fs::path&) { return "/dev/fd/" + std::to_string(fd); }},
    {"/proc/self/fd/N",
     [](int fd, const fs::path&) { return "/proc/self/fd/" + std::to_string(fd); }},
    {"/proc/thread-self/fd/N",
     [](int fd, const fs::path&) { return "/proc/thread-self/fd/" + std::to_string(fd); }},
    {"/proc/<pid>/fd/N",
     [](int fd, const fs::path&) {
       return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
     }},
    {"up and down again",
     [](int fd, const fs::path&) { return "/dev/fd/../fd/" + std::to_string(fd); }},
    {"a link to /dev/fd/N",
     [](int fd, const fs::path& folder) {
       fs::create_symlink("/dev/fd/" + std::to_string(fd), folder / "link-to-fd");
       return folder / "link-to-fd";
     }},
    {"/proc/<parent pid>/fd/N",
     [](int fd, const fs::path&) {
       return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
     },
     true},
};

// `step` done by this process, or by a child of it for a path made for a
// child; the child's error comes back as its exit code.
std::error_code done_by(const DescriptorPath& way, const std::function<std::error_code()>& step) {
  if (!way.for_child) return step();
  const ::pid_t pid = ::fork();
  if (pid == 0) ::_exit(step().value());  // no test teardown in the child
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    return std::make_error_code(std::errc::no_child_process);
  }
  const int err = WEXITSTATUS(status);
  return err == 0 ? std::error_code() : std::error_code(err, std::generic_category());
}

// The shell's "{ echo BEFORE; run; echo AFTER; } > log" and ">> log": the
// report lands between what the descriptor's other writers put there, and
// the file is the same file throughout. Another process's descriptor is
// only a link to a file, replaced like any other.
TEST(WriteReportFile, WritesIntoItsOwnDescriptorAsItStandsButFollowsAnothers) {
  for (const int append : {0, O_APPEND}) {
    SCOPED_TRACE(append ? "append mode" : "plain");
    for (const DescriptorPath& way : kDescriptorPaths) {
      SCOPED_TRACE(way.name);
      TempFolder tmp;
      write_file(tmp / "run.log", "EARLIER\n");
      const int fd = ::open((tmp / "run.log").c_str(), O_WRONLY | O_CLOEXEC | append);
      ASSERT_GE(fd, 0);
      if (!append) ::lseek(fd, 0, SEEK_END);
      const fs::path path = way.make(fd, tmp.path());
      struct ::stat before {};
      ASSERT_EQ(::fstat(fd, &before), 0);

      EXPECT_EQ(done_by(way, [&] { return report_path_error(path); }), std::error_code());
      EXPECT_EQ(done_by(way, [&] { return write_report_file(path, "{}\n"); }), std::error_code());
      EXPECT_EQ(::write(fd, "AFTER\n", 6), 6) << "the descriptor was closed";
      ::close(fd);
      struct ::stat after {};
      ASSERT_EQ(::stat((tmp / "run.log").c_str(), &after), 0);
      if (way.for_child) {
        // Renamed over: the descriptor still holds the old file.
        EXPECT_EQ(read_file(tmp / "run.log"), "{}\n");
        EXPECT_NE(after.st_ino, before.st_ino) << "the file was written into";
      } else {
        EXPECT_EQ(read_file(tmp / "run.log"), "EARLIER\n{}\nAFTER\n");
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
      }
      fs::remove(tmp / "link-to-fd");
      EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"run.log"});
    }
  }
}

TEST(WriteReportFile, DescriptorNotOpenForWritingIsKnownBeforehand) {
  TempFolder tmp;
  write_file(tmp / "in.txt", "kept");
  const int read_only = ::open((tmp / "in.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(read_only, 0);
  const auto bad = std::make_error_code(std::errc::bad_file_descriptor);
  for (const int fd : {closed_descriptor(), read_only}) {
    SCOPED_TRACE(fd);
    for (const DescriptorPath& way : kDescriptorPaths) {
      if (way.for_child) continue;  // not the child's own: a link, followed as above
      SCOPED_TRACE(way.name);
      TempFolder links;
      const fs::path path = way.make(fd, links.path());
      EXPECT_EQ(report_path_error(path), bad);
      EXPECT_EQ(write_report_file(path, "{}\n"), bad);
    }
  }
  ::close(read_only);
  EXPECT_EQ(read_file(tmp / "in.txt"), "kept");
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"in.txt"});
}

// A descriptor shared with another program may be non-blocking; a report
// larger than a pipe holds still arrives whole.
TEST(WriteReportFile, WaitsForRoomInANonBlockingDescriptor) {
  int ends[2] = {-1, -1};
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  std::string got;
  std::thread reader([&] {
    ::fcntl(ends[0], F_SETFL, 0);  // the reader blocks; only the writer's end is non-blocking
    char buffer[4096];
    ::ssize_t n = 0;
    while ((n = ::read(ends[0], buffer, sizeof buffer)) > 0)
      got.append(buffer, static_cast<std::size_t>(n));
  });
  std::string text(1 << 20, 'x');
  text.back() = '\n';
  const std::error_code ec = write_report_file("/dev/fd/" + std::to_string(ends[1]), text);
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(ec, std::error_code());
  EXPECT_EQ(got.size(), text.size());
  EXPECT_TRUE(got == text);  // not printed: a megabyte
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
