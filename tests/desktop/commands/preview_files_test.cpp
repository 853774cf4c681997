/*
 * Checks the file commands behind the preview on real temporary folders: reading the start of a
 * recovered text, deleting the working folder, and opening a folder for the user. The first
 * fixture tests which paths may be read and how failures are worded. The last replaces the
 * system's opener with a small script that logs its arguments, so the tests see exactly what a
 * started program receives, or that none was started.
 */
#include "desktop/commands/preview_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "desktop/commands/preview_files.h"  // twice: the include guard holds
#include "desktop/shell_support.h"

namespace tarnvale_gui {
namespace {

namespace fs = std::filesystem;
using tvtest::read_file;
using tvtest::write_file;

// Each test gets a fresh app folder with an exports folder inside its working folder, where the
// files to be read are placed.
class TextSnippet : public ::testing::Test {
 protected:
  TextSnippet() { fs::create_directories(exports_); }
  Outcome<std::string> snippet(const fs::path& path, std::uint64_t max_chars) {
    return read_text_snippet(folder_.app(), path.string(), max_chars);
  }
  tvtest::AppFolder folder_;
  fs::path exports_ = folder_.working() / "exports";
};

TEST_F(TextSnippet, CountsCharactersNotBytes) {
  write_file(exports_ / "t.txt", "h\xC3\xA9llo w\xF0\x9F\x98\x80rld");  // é: 2 bytes; the emoji: 4
  struct Case {
    std::uint64_t max_chars;
    const char* expected;
  };
  // The limit counts whole characters: 2 gives "h" and the two-byte é, and 8 ends just after the
  // four-byte emoji. 11 is the full length, and a limit far beyond it returns the same text.
  const Case cases[] = {
      {0, ""},
      {2, "h\xC3\xA9"},
      {8, "h\xC3\xA9llo w\xF0\x9F\x98\x80"},
      {11, "h\xC3\xA9llo w\xF0\x9F\x98\x80rld"},
      {UINT64_MAX, "h\xC3\xA9llo w\xF0\x9F\x98\x80rld"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max_chars);
    const auto text = snippet(exports_ / "t.txt", c.max_chars);
    ASSERT_TRUE(text.ok()) << text.error().sentence;
    EXPECT_EQ(text.value(), c.expected);
  }
}

TEST_F(TextSnippet, OnlyFilesInsideTheAppFolderAreRead) {
  write_file(folder_.outside() / "secret.txt", "not yours");
  fs::create_symlink(folder_.outside() / "secret.txt", exports_ / "link.txt");
  fs::create_directories(folder_.outside() / "app-data2");
  write_file(folder_.outside() / "app-data2" / "x.txt", "sibling");
  // Four ways to reach outside: a direct path, a link that sits inside but points out, a sibling
  // folder, and ".." steps that climb through the working and data folders. The link shows that
  // the target decides, not where the link is.
  for (const fs::path& path :
       {folder_.outside() / "secret.txt", exports_ / "link.txt",
        folder_.outside() / "app-data2" / "x.txt", exports_ / ".." / ".." / ".." / "secret.txt"}) {
    SCOPED_TRACE(path.string());
    const auto text = snippet(path, 100);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().sentence, "Only files the preview itself produced can be read.");
  }
  // A link inside the folder to a file inside it is fine.
  write_file(folder_.data_dir() / "inner.txt", "inner");
  // The target is in the data folder but not in the working folder, so the data folder is the
  // boundary that counts.
  fs::create_symlink(folder_.data_dir() / "inner.txt", exports_ / "inner-link.txt");
  EXPECT_EQ(snippet(exports_ / "inner-link.txt", 100).value(), "inner");
}

TEST_F(TextSnippet, ReadFailures) {
  // E9 is é in Latin-1, but alone it is not valid UTF-8; the read must fail rather than return
  // altered text.
  write_file(exports_ / "latin1.txt", "caf\xE9");
  const std::string prefix = "Could not read the recovered text: ";
  // A missing file, an undecodable file and a folder share one opening sentence.
  for (const fs::path& path : {exports_ / "missing.txt", exports_ / "latin1.txt", exports_}) {
    SCOPED_TRACE(path.string());
    const auto text = snippet(path, 100);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().sentence.rfind(prefix, 0), 0u) << text.error().sentence;
    // Something must follow the prefix, so the user is told a reason.
    EXPECT_GT(text.error().sentence.size(), prefix.size());
  }
  // The path is looked at before the app folder.
  const auto no_app = AppHandle::with_data_dir(folder_.outside() / "none");
  // Both the file and the app folder are missing here. The error is about the file, which fixes
  // the order of the two checks.
  const auto text = read_text_snippet(no_app, (folder_.outside() / "none" / "t.txt").string(), 5);
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error().sentence.rfind(prefix, 0), 0u);

  write_file(folder_.outside() / "t.txt", "x");
  // Now the file exists and only the app folder is missing, so the second check is the one that
  // fails.
  const auto outside_no_app = read_text_snippet(no_app, (folder_.outside() / "t.txt").string(), 5);
  ASSERT_FALSE(outside_no_app.ok());
  EXPECT_EQ(outside_no_app.error().sentence.rfind("Could not resolve the app folder: ", 0), 0u);
}

TEST(DiscardPreviewStaging, RemovesTheWorkingFolderAndIgnoresItsAbsence) {
  tvtest::AppFolder folder;
  fs::create_directories(folder.working() / "exports" / "doc");
  write_file(folder.working() / "exports" / "doc" / "a.png", "x");
  write_file(folder.data_dir() / "keep.txt", "x");
  // The first pass deletes a filled folder; the second finds nothing there and must succeed all
  // the same.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(discard_preview_staging(folder.app()).ok());
    EXPECT_FALSE(fs::exists(folder.working()));
  }
  // Only the working folder goes; its neighbours in the data folder stay.
  EXPECT_TRUE(fs::exists(folder.data_dir() / "keep.txt"));
}

// An opener that writes its argument count and arguments, one a line, next
// to itself.
class Reveal : public ::testing::Test {
 protected:
  Reveal() {
    fs::create_directories(folder_.working() / "exports");
    // The script writes to a temporary name and then renames it, so the log appears complete or
    // not at all and the polling below cannot read half of it.
    write_file(
        opener_,
        "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.log.tmp\"\nmv \"$0.log.tmp\" \"$0.log\"\n");
    fs::permissions(opener_, fs::perms::owner_all);
  }

  // What the opener was started with, or nothing within ten seconds.
  std::optional<std::string> opened() {
    // The opener is a separate process that may still be running when reveal returns, so the log
    // is polled for: 1000 tries, 10 ms apart.
    const fs::path log = opener_.string() + ".log";
    for (int i = 0; i < 1000; ++i) {
      if (fs::exists(log)) return read_file(log);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }

  Outcome<std::monostate> reveal(const std::string& path) {
    return reveal_in_folder(folder_.app(opener_.string()), path);
  }

  tvtest::AppFolder folder_;
  fs::path opener_ = folder_.outside() / "opener.sh";
};

TEST_F(Reveal, StartsTheOpenerWithThePathAsItsOneArgument) {
  // Shell syntax in the name stays text: no shell is involved.
  const fs::path chosen = folder_.outside() / "Out $(touch pwned); \"x\" *";
  fs::create_directories(chosen);
  ASSERT_TRUE(reveal(chosen.string()).ok());
  // The leading 1 is the argument count: spaces, quotes and the star did not split or expand the
  // name.
  EXPECT_EQ(opened(), "1\n" + chosen.string() + "\n");
  EXPECT_FALSE(fs::exists(folder_.outside() / "pwned"));
}

TEST_F(Reveal, AFileInsideAnExportIsOpenedAsSent) {
  fs::create_directories(folder_.outside() / "out");
  write_file(folder_.outside() / "out" / "doc.txt", "x");
  // The "." step is there to show that the path is neither tidied up nor cut back to its folder
  // before it is passed on.
  const std::string sent = (folder_.outside() / "out" / "." / "doc.txt").string();
  ASSERT_TRUE(reveal(sent).ok());
  EXPECT_EQ(opened(), "1\n" + sent + "\n");
}

TEST_F(Reveal, APathThatLooksLikeAnOptionIsPassedSafely) {
  // The process id keeps test runs that share a working folder from colliding.
  const std::string name = "-reveal-test-" + std::to_string(::getpid());
  fs::create_directories(name);  // relative to the test's working folder
  const auto result = reveal(name);
  // The log is awaited and the folder removed before the first assertion, because a failed ASSERT
  // returns at once and would leave the folder behind.
  const auto seen = opened();
  fs::remove_all(name);
  ASSERT_TRUE(result.ok());
  // The added "./" names the same folder but no longer begins with a dash, so an opener cannot
  // take it for an option.
  EXPECT_EQ(seen, "1\n./" + name + "\n");
}

TEST_F(Reveal, Refusals) {
  fs::create_symlink(folder_.working() / "exports", folder_.outside() / "sneaky");
  struct Case {
    const char* name;
    std::string path;
    std::string sentence;
  };
  const std::string gone = "That folder no longer exists.";
  const std::string internal_area =
      "That's an internal preview area, not an export folder — there's nothing to open there.";
  // The internal area is recognised by where a path leads, not by its spelling: a trailing slash
  // or a link from outside changes nothing.
  const Case cases[] = {
      {"deleted folder", (folder_.outside() / "gone").string(), gone},
      {"empty path", "", gone},
      {"working folder", folder_.working().string(), internal_area},
      {"its exports", (folder_.working() / "exports").string(), internal_area},
      {"with a trailing slash", folder_.working().string() + "/", internal_area},
      {"through a link", (folder_.outside() / "sneaky").string(), internal_area},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = reveal(c.path);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().sentence, c.sentence);
  }
  // A log would mean that a refused path had still reached the opener.
  EXPECT_FALSE(fs::exists(opener_.string() + ".log"));
}

TEST_F(Reveal, AnOpenerThatCannotStartIsReported) {
  // The folder to open exists, so the missing program is the only thing that can fail, and the
  // system's own error text ends the sentence.
  const auto app = folder_.app((folder_.outside() / "no-such-opener").string());
  const auto result = reveal_in_folder(app, folder_.outside().string());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().sentence, "Could not open the folder: No such file or directory");
}

}  // namespace
}  // namespace tarnvale_gui
