/*
 * Tests how output names are chosen and how files are put in place, using real files in temporary
 * folders. An input name is reduced to a plain base, a folder or file name that is still free is
 * found by numbering, and the bytes go to a hidden temporary beside the target, which is then
 * moved into place without replacing anything. The process id serves both as the last numbered
 * name and as part of the temporary's name, so many expected names are built from it. Some tests
 * use the overload with a callback, which runs between writing the temporary and moving it, to
 * look at that moment or to interfere with it.
 */
#include "engine/output_writes.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "base/utf8_text.h"
#include "engine/output_writes.h"  // twice: the include guard holds
#include "engine/temp_folder.h"
#include "support/ordinary_user.h"

namespace tarnvale {
namespace {

namespace fs = std::filesystem;
using tvtest::names_in;
using tvtest::read_file;
using tvtest::TempFolder;
using tvtest::write_file;

// Belongs to the main test process. Code run in a child process has another id, so the checks made
// there do not build names from this one.
const std::string kPid = std::to_string(::getpid());

// Looks for the marker anywhere in a name, so it also finds numbered temporaries and those of
// another process id.
bool has_partial(const fs::path& folder) {
  for (const std::string& name : names_in(folder)) {
    if (name.find(".partial-") != std::string::npos) return true;
  }
  return false;
}

TEST(ExportBaseName, KeepsAsciiLettersDigitsAndDash) {
  struct Case {
    const char* input;
    const char* base;
  };
  // The last extension is dropped, then each character other than an ASCII letter, digit, dash or
  // underscore becomes one "_": in "Café Menu" the é and the space give "Caf__Menu". A leading dot
  // starts no extension, so ".qxd" keeps its letters. Names that are empty, ".." or not valid
  // UTF-8 become "document". Some literals are split after a hex escape because a following "b"
  // would be read as part of it.
  const Case cases[] = {
      {"in/Caf\xC3\xA9 Menu.qxd", "Caf__Menu"},
      {"Spring.Issue.qxd", "Spring_Issue"},
      {"a.b.qxd", "a_b"},
      {"\xC3\x9C"
       "ber uns.qxd",
       "_ber_uns"},
      {"under_score-1.qxt", "under_score-1"},
      {"a\xF0\x9F\x98\x80"
       "b.qxd",
       "a_b"},  // one "_" per character, not per byte
      {".qxd", "_qxd"},
      {"noext", "noext"},
      {"in/\xFF.qxd", "document"},
      {"", "document"},
      {"..", "document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(export_base_name(c.input), c.base);
  }
}

// Long stems are cut so that every name made from the base fits a file name;
// each character gives one byte of the base, so "é" counts as one.
TEST(ExportBaseName, LongStemIsCutAfterTheBudget) {
  const std::string e_acute = "\xC3\xA9";
  const auto times = [](const std::string& text, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += text;
    return out;
  };
  const std::size_t max = kMaxBaseNameBytes;
  struct Case {
    const char* name;
    std::string input;
    std::string base;
  };
  // The budget counts bytes of the base and not of the input: 125 two-byte characters are 250
  // bytes going in but only 125 coming out, so they are not cut. In the row with 'f', one place is
  // left and nine characters compete for it, so a single "_" remains.
  const Case cases[] = {
      {"255-byte file name", std::string(251, 'a') + ".qxd", std::string(max, 'a')},
      {"exactly the budget", std::string(max, 'b') + ".qxd", std::string(max, 'b')},
      {"one over", std::string(max, 'c') + "d.qxd", std::string(max, 'c')},
      {"125 two-byte characters", times(e_acute, 125) + ".qxd", std::string(125, '_')},
      {"cut after a two-byte character", std::string(max - 1, 'f') + times(e_acute, 9) + ".qxd",
       std::string(max - 1, 'f') + "_"},
      {"four-byte characters", times("\xF0\x9F\x98\x80", 300) + ".qxd", std::string(max, '_')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(export_base_name("in" / fs::path(c.input)), c.base);
  }
}

// The longest name made from a base of the longest length: the temporary of
// a picture with a 20-digit number whose plain and numbered names are all
// taken, written when the first 998 temporary names are taken as well.
TEST(WriteWithoutClobbering, LongestNameMadeFromABaseFits) {
  TempFolder tmp;
  // The number is the largest that 64 bits can hold, which makes the picture suffix as long as it
  // can get: 4 bytes for "-img" and 20 digits.
  const std::string stem = std::string(kMaxBaseNameBytes, 'L') + "-img18446744073709551615";
  write_file(tmp / (stem + ".pict"), "taken");
  for (int n = 2; n <= 999; ++n) {
    if (std::to_string(n) != kPid)
      write_file(tmp / (stem + " (" + std::to_string(n) + ").pict"), "n");
  }
  // The plain name and the numbers 2 to 999 are gone, so the process id is the number left to use.
  const std::string final_name = stem + " (" + kPid + ").pict";
  // The temporary is named after the final name, number included, which is why the process id
  // appears twice.
  const std::string temp_name = "." + final_name + ".partial-" + kPid;
  write_file(tmp / temp_name, "leftover");
  // Together with the unnumbered leftover, these make 998 taken temporary names, so "-999" is the
  // next one to try.
  for (int n = 2; n <= 998; ++n) write_file(tmp / (temp_name + "-" + std::to_string(n)), "left");

  fs::path seen_temp;
  const std::string_view bytes = "picture";
  auto written = detail::write_without_clobbering(
      tmp / (stem + ".pict"), {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
      [&](const fs::path& temp, const fs::path&) { seen_temp = temp; });
  ASSERT_TRUE(written.ok()) << written.error().message();
  EXPECT_EQ(*written, tmp / final_name);
  EXPECT_EQ(read_file(*written), "picture");
  EXPECT_EQ(seen_temp, tmp / (temp_name + "-999"));
  // With a 7-digit process id, twice in the name, it still fits.
  const std::size_t pid_room = 2 * (7 - kPid.size());
  // Besides the base, the name has 46 fixed bytes and two process ids. Seven-digit ids bring that
  // to 60, so the base may have at most 195 bytes; raising kMaxBaseNameBytes above that breaks
  // this check.
  EXPECT_LE(seen_temp.filename().native().size() + pid_room, 255u);
}

// A file name of up to 255 bytes has a temporary that fits too, on every
// try: its name is cut as little as needed, and never inside a character.
TEST(TemporaryName, LongNameIsCutBetweenCharactersToFit) {
  const std::string tail = ".partial-" + kPid;
  const auto times = [](const std::string& text, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += text;
    return out;
  };
  struct Case {
    const char* name;
    std::string file_name;
    bool cut;
  };
  // The room for a name is 255 less the leading dot, the tail and 4 bytes for "-999". With a
  // five-digit process id the tail has 14 bytes, so 236 bytes fit uncut and 237 do not. The odd
  // prefixes "x" and "abc" bring the multi-byte names to exactly 255 bytes.
  const Case cases[] = {
      {"a short name", "r.json", false},
      {"the longest that needs no cut", std::string(255 - 1 - tail.size() - 4, 'k'), false},
      {"one byte more", std::string(255 - tail.size() - 4, 'k'), true},
      {"255 ASCII bytes", std::string(250, 'r') + ".json", true},
      {"two-byte characters", "x" + times("\xC3\xA9", 127), true},
      {"four-byte characters", "abc" + times("\xF0\x9F\x98\x80", 63), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(c.file_name.size(), 255u);
    const std::string first = temporary_name(c.file_name, 1);
    const std::string last = temporary_name(c.file_name, 999);
    // The cut is the same on every try: the first name already leaves room for the longest suffix,
    // although it carries none itself.
    EXPECT_EQ(last, first + "-999");
    EXPECT_EQ(temporary_name(c.file_name, 2), first + "-2");
    EXPECT_LE(last.size(), 255u);
    // The substr below needs both the dot and the tail to be there, otherwise its length would be
    // wrong.
    ASSERT_TRUE(first.starts_with(".") && first.ends_with(tail)) << first;
    const std::string kept = first.substr(1, first.size() - 1 - tail.size());
    EXPECT_TRUE(c.file_name.starts_with(kept));
    EXPECT_TRUE(is_valid_utf8(kept));
    if (c.cut) {
      EXPECT_LT(kept.size(), c.file_name.size());
      // A character that does not fit is dropped whole. It has at most 4 bytes, so at most 3 bytes
      // of room stay unused and the longest name has 252 to 255 bytes.
      EXPECT_GT(last.size(), 255u - 4) << "cut more than one character too many";
    } else {
      EXPECT_EQ(kept, c.file_name);
    }
  }
}

TEST(DocumentFolder, OnlyAFolderThisCallMadeIsNewAndOnlyAnEmptyOneGoes) {
  TempFolder tmp;
  // The parent folder is missing as well and has to be made on the way. The value tells whether
  // this call made the folder; finding it already there is success with false.
  auto created = create_document_folder(tmp / "missing" / "doc");
  ASSERT_TRUE(created.ok()) << created.error().message();
  EXPECT_TRUE(*created);
  auto again = create_document_folder(tmp / "missing" / "doc");
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(*again);

  write_file(tmp / "missing" / "doc" / "kept.txt", "kept");
  write_file(tmp / "file", "not a folder");
  // Neither call may delete anything: the first folder still holds a file, and the second path is
  // not a folder at all.
  remove_empty_folder(tmp / "missing" / "doc");
  remove_empty_folder(tmp / "file");
  EXPECT_EQ(read_file(tmp / "missing" / "doc" / "kept.txt"), "kept");
  EXPECT_EQ(read_file(tmp / "file"), "not a folder");

  fs::remove(tmp / "missing" / "doc" / "kept.txt");
  remove_empty_folder(tmp / "missing" / "doc");
  EXPECT_EQ(names_in(tmp / "missing"), std::vector<std::string>{});

  // A file at the folder's name is an error, unlike an existing folder, which is accepted.
  auto over_file = create_document_folder(tmp / "file");
  EXPECT_FALSE(over_file.ok());
}

TEST(UniqueExportDir, NumbersTakenNamesAndCreatesNothing) {
  TempFolder tmp;
  EXPECT_EQ(unique_export_dir(tmp.path(), "Brochure"), tmp / "Brochure");
  // The same answer twice shows that asking for a name does not reserve it.
  EXPECT_EQ(unique_export_dir(tmp.path(), "Brochure"), tmp / "Brochure");
  EXPECT_TRUE(names_in(tmp.path()).empty());

  fs::create_directory(tmp / "Brochure");
  write_file(tmp / "Brochure (2)", "a file takes the name as well");
  EXPECT_EQ(unique_export_dir(tmp.path(), "Brochure"), tmp / "Brochure (3)");
}

TEST(UniqueExportDir, ProcessIdAfterNineHundredNinetyNine) {
  TempFolder tmp;
  fs::create_directory(tmp / "B");
  // With the plain name, 999 names are now taken, and the count gives way to the process id.
  for (int n = 2; n <= 999; ++n) fs::create_directory(tmp / ("B (" + std::to_string(n) + ")"));
  EXPECT_EQ(unique_export_dir(tmp.path(), "B"), tmp / ("B (" + kPid + ")"));
}

TEST(WriteWithoutClobbering, AvailableNameIsWrittenAsIs) {
  TempFolder tmp;
  auto written = write_without_clobbering(tmp / "Brochure.txt", std::string_view("hello\n"));
  ASSERT_TRUE(written.ok()) << written.error().message();
  EXPECT_EQ(*written, tmp / "Brochure.txt");
  EXPECT_EQ(read_file(tmp / "Brochure.txt"), "hello\n");
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"Brochure.txt"});
}

TEST(WriteWithoutClobbering, TakenNamesGetTheNextNumber) {
  struct Case {
    const char* name;
    std::vector<std::string> taken;
    const char* target;
    const char* result;
  };
  // The number goes before the last extension only, and a name that starts with its only dot
  // counts as having none. Counting begins at 2 for each write, so a gap left by an earlier number
  // is filled first.
  const Case cases[] = {
      {"plain", {"x.txt"}, "x.txt", "x (2).txt"},
      {"two taken", {"x.txt", "x (2).txt"}, "x.txt", "x (3).txt"},
      {"gap is used", {"x.txt", "x (3).txt"}, "x.txt", "x (2).txt"},
      {"no extension", {"notes"}, "notes", "notes (2)"},
      {"last extension only", {"archive.tar.gz"}, "archive.tar.gz", "archive.tar (2).gz"},
      {"hidden name", {".hidden"}, ".hidden", ".hidden (2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    // Each file gets its own text, so the check at the end of the loop notices if any of them was
    // replaced or swapped.
    for (const std::string& name : c.taken) write_file(tmp / name, "old " + name);
    auto written = write_without_clobbering(tmp / c.target, std::string_view("new"));
    ASSERT_TRUE(written.ok()) << written.error().message();
    EXPECT_EQ(*written, tmp / c.result);
    EXPECT_EQ(read_file(tmp / c.result), "new");
    for (const std::string& name : c.taken) EXPECT_EQ(read_file(tmp / name), "old " + name);
    EXPECT_FALSE(has_partial(tmp.path()));
  }
}

TEST(WriteWithoutClobbering, FoldersAndLinksAreNeverReplaced) {
  TempFolder tmp;
  fs::create_directory(tmp / "folder.txt");
  write_file(tmp / "target", "target");
  fs::create_symlink(tmp / "target", tmp / "link.txt");
  fs::create_symlink(tmp / "nowhere", tmp / "dangling.txt");

  auto over_folder = write_without_clobbering(tmp / "folder.txt", std::string_view("a"));
  // The link counts as a taken name. Writing through it would change "target", which is checked
  // below.
  auto over_link = write_without_clobbering(tmp / "link.txt", std::string_view("b"));
  // A dangling link passes the availability test, but the move into place
  // refuses to replace it and takes the next name.
  auto over_dangling = write_without_clobbering(tmp / "dangling.txt", std::string_view("c"));
  ASSERT_TRUE(over_folder.ok() && over_link.ok() && over_dangling.ok());
  EXPECT_EQ(*over_folder, tmp / "folder (2).txt");
  EXPECT_EQ(*over_link, tmp / "link (2).txt");
  EXPECT_EQ(*over_dangling, tmp / "dangling (2).txt");
  EXPECT_TRUE(fs::is_directory(tmp / "folder.txt"));
  EXPECT_EQ(read_file(tmp / "target"), "target");
  // The link must still be there and still point to the missing name.
  EXPECT_EQ(fs::read_symlink(tmp / "dangling.txt"), tmp / "nowhere");
}

TEST(WriteWithoutClobbering, ProcessIdAfterNineHundredNinetyNine) {
  TempFolder tmp;
  write_file(tmp / "x.txt", "1");
  // In a container the process id may itself be below 1000; its numbered
  // name stays free so the expected name is the same either way.
  for (int n = 2; n <= 999; ++n) {
    if (std::to_string(n) != kPid) write_file(tmp / ("x (" + std::to_string(n) + ").txt"), "n");
  }
  auto written = write_without_clobbering(tmp / "x.txt", std::string_view("new"));
  ASSERT_TRUE(written.ok()) << written.error().message();
  EXPECT_EQ(*written, tmp / ("x (" + kPid + ").txt"));
  EXPECT_EQ(read_file(*written), "new");

  // With the process-id name taken too there is no name left: an error,
  // and nothing is replaced.
  auto again = write_without_clobbering(tmp / "x.txt", std::string_view("newer"));
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), std::errc::file_exists);
  EXPECT_EQ(read_file(tmp / ("x (" + kPid + ").txt")), "new");
  // The temporary has to go on this path too, where the bytes could be written but no final name
  // was free.
  EXPECT_FALSE(has_partial(tmp.path()));
}

TEST(WriteWithoutClobbering, WritesThroughAHiddenTemporaryBeside) {
  TempFolder tmp;
  fs::path seen_temp;
  std::string seen_content;
  auto written =
      detail::write_without_clobbering(tmp / "Brochure.txt", std::span<const std::uint8_t>(),
                                       [&](const fs::path& temp, const fs::path& final) {
                                         // At this moment the temporary can be read and the final
                                         // name does not exist yet, so another program never sees
                                         // a half-written file under the final name.
                                         seen_temp = temp;
                                         seen_content = read_file(temp);
                                         EXPECT_EQ(final, tmp / "Brochure.txt");
                                         EXPECT_FALSE(fs::exists(final));
                                       });
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(seen_temp, tmp / (".Brochure.txt.partial-" + kPid));
  EXPECT_EQ(seen_content, "");
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"Brochure.txt"});
  // Empty input still makes a file, with a size of zero.
  EXPECT_EQ(fs::file_size(tmp / "Brochure.txt"), 0u);
}

TEST(WriteWithoutClobbering, FileThatAppearsBeforeTheMoveIsKept) {
  TempFolder tmp;
  const std::string_view bytes = "ours";
  auto written = detail::write_without_clobbering(
      tmp / "x.txt", {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
      [&](const fs::path&, const fs::path& final) {
        // Both names are taken after "x.txt" was found free, so only the move itself can notice.
        // It must refuse and go on to (2) and then (3). The callback has to run once for the whole
        // write: run for each try, it would also put "theirs" at (3).
        write_file(final, "theirs");
        write_file(tmp / "x (2).txt", "theirs too");
      });
  ASSERT_TRUE(written.ok()) << written.error().message();
  EXPECT_EQ(*written, tmp / "x (3).txt");
  EXPECT_EQ(read_file(tmp / "x.txt"), "theirs");
  EXPECT_EQ(read_file(tmp / "x (2).txt"), "theirs too");
  EXPECT_EQ(read_file(tmp / "x (3).txt"), "ours");
  EXPECT_FALSE(has_partial(tmp.path()));
}

TEST(WriteWithoutClobbering, LeftoverAtTheTemporaryNameIsLeftAlone) {
  TempFolder tmp;
  write_file(tmp / "victim", "victim");
  write_file(tmp / (".a.txt.partial-" + kPid), "leftover");
  // A link at the temporary's name is the harder case: opening it as an ordinary file would follow
  // it and overwrite "victim".
  fs::create_symlink(tmp / "victim", tmp / (".b.txt.partial-" + kPid));

  auto a = write_without_clobbering(tmp / "a.txt", std::string_view("A"));
  auto b = write_without_clobbering(tmp / "b.txt", std::string_view("B"));
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(read_file(tmp / "a.txt"), "A");
  EXPECT_EQ(read_file(tmp / "b.txt"), "B");
  EXPECT_EQ(read_file(tmp / (".a.txt.partial-" + kPid)), "leftover");
  EXPECT_EQ(read_file(tmp / "victim"), "victim");
  // The five are the victim, the two leftovers and the two new files, so the temporaries that were
  // really used are gone.
  EXPECT_EQ(names_in(tmp.path()).size(), 5u);
}

TEST(WriteWithoutClobbering, MissingFolderFailsAndLeavesNothing) {
  TempFolder tmp;
  auto written = write_without_clobbering(tmp / "absent" / "x.txt", std::string_view("x"));
  ASSERT_FALSE(written.ok());
  // The write does not make missing parent folders; that is left to create_document_folder.
  EXPECT_EQ(written.error(), std::errc::no_such_file_or_directory);
  EXPECT_TRUE(names_in(tmp.path()).empty());
}

TEST(WriteWithoutClobbering, ReadOnlyFolderFailsAndLeavesNothing) {
  TempFolder tmp(tvtest::ordinary_user_temp_base());
  // The ordinary user must be able to pass through this folder to reach "ro", so that the refusal
  // comes from "ro" itself.
  fs::permissions(tmp.path(), static_cast<fs::perms>(0755));
  fs::create_directory(tmp / "ro");
  // Allows listing and entering but not creating files, so making the temporary already fails.
  fs::permissions(tmp / "ro", static_cast<fs::perms>(0555));
  // Root writes anywhere: the write is made as an ordinary user.
  const tvtest::ChildAnswer answer = tvtest::run_as_ordinary_user(
      [&tmp] {
        auto written = write_without_clobbering(tmp / "ro" / "x.txt", std::string_view("x"));
        // The child answers with text, so success and failure are both put into words; success
        // names the path and cannot be mistaken for the expected error message.
        return written.ok() ? "written to " + written->string() : written.error().message();
      },
      {.cwd = tmp.path(), .refused = tmp / "ro", .refused_access = W_OK});
  // Done before the skip or a failed assertion can leave the test, so the folder can be cleaned up
  // either way.
  fs::permissions(tmp / "ro", fs::perms::owner_all);
  if (!answer.skipped.empty()) GTEST_SKIP() << answer.skipped;
  ASSERT_TRUE(answer.text) << "the child process gave no answer";
  EXPECT_EQ(*answer.text, std::make_error_code(std::errc::permission_denied).message());
  EXPECT_TRUE(names_in(tmp / "ro").empty());
}

// In a child process: a file-size limit makes the write fail after the
// temporary was created, for root as well. Gives the child's exit code.
int write_under_size_limit(const fs::path& folder) {
  // By default this signal ends the process when the limit is passed. Ignored, it lets the write
  // return EFBIG, which the code under test can handle.
  std::signal(SIGXFSZ, SIG_IGN);
  // Sets both the soft and the hard limit. An ordinary process cannot raise the hard one again, so
  // this must not run in the main test process.
  const rlimit limit{1024, 1024};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  // 4096 bytes against a limit of 1024: the first part may still be written before the error
  // comes, which leaves a partly filled temporary to remove.
  const std::string big(4096, 'x');
  auto written = write_without_clobbering(folder / "big.txt", std::string_view(big));
  // The error is read only after ok() is known to be false.
  const bool failed = !written.ok() && written.error() == std::errc::file_too_large;
  const bool empty = names_in(folder).empty();
  if (!failed) std::cerr << "the write did not fail with EFBIG\n";
  if (!empty) std::cerr << "files were left behind\n";
  return failed && empty ? 0 : 1;
}

TEST(WriteWithoutClobberingDeathTest, FailedWriteRemovesItsTemporary) {
  TempFolder tmp;
  // _Exit ends the child at once with the function's result as its code, without running exit
  // handlers or static destructors that belong to the test program.
  EXPECT_EXIT(std::_Exit(write_under_size_limit(tmp.path())), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tarnvale
