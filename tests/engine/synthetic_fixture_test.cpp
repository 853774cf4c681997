/*
 * Checks how a synthetic fixture, a magic line followed by key=value lines, is parsed and turned
 * into placeholder exports. The parser tests compare either a whole document or the exact reason
 * for refusal. The recovery tests pass fixture bytes to recover_synthetic and compare the returned
 * FileReport with what is really on disk: an export folder, then a .txt, a .pdf and an .idml in
 * that order. Tests that touch the disk get their own TempFolder, and the one that limits file
 * sizes runs in a child process because the limit holds for the whole process.
 */
#include "engine/synthetic_fixture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "engine/synthetic_fixture.h"  // twice: the include guard holds
#include "engine/temp_folder.h"

namespace tarnvale {
namespace {

namespace fs = std::filesystem;
using tvtest::names_in;
using tvtest::read_file;
using tvtest::TempFolder;
using tvtest::write_file;

// Ends with its line feed, so a body can be appended directly.
const std::string kMagic = "TVK-SYNTHETIC-QXD\n";

// The span only views the string, so the string must outlive its use.
std::span<const std::uint8_t> as_bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Expected whole and in this order after a successful recovery. A report whose folder could not be
// made carries just the first sentence.
const std::vector<std::string> kFixtureLimitations = {
    "The source file was not modified.",
    "This is a synthetic development fixture, not a real QuarkXPress document; real .qxd "
    "recovery uses the structured decoder.",
    "PDF and IDML outputs for synthetic fixtures are placeholders that prove the export "
    "contract, not production QuarkXPress conversion.",
    "Fonts are noted but not embedded; linked image and color-profile handling is report-only "
    "in this scaffold.",
};

// A bad number ends the line-by-line walk at once, so the earliest one gives the reason. The other
// checks follow in a fixed order: pages missing, pages zero, version missing. "pages=0" without a
// version therefore reports the zero pages.
TEST(ParseSynthetic, ReasonsInTheirOrder) {
  struct Case {
    const char* name;
    std::string body;
    const char* reason;
  };
  // A count needs at least one ASCII digit after an optional plus sign. 18446744073709551616 is
  // 2^64 and is refused, not wrapped to 0. The bytes D9 A7 are a digit seven in Arabic script and
  // do not count. "Pages" and " pages" are unknown keys, so that fixture has no page count at all.
  const Case cases[] = {
      {"magic line alone", "", "Synthetic fixture is missing pages."},
      {"minus sign", "version=4.1\npages=-7\n", "Invalid page count."},
      {"empty value", "version=4.1\npages=\n", "Invalid page count."},
      {"lone plus", "version=4.1\npages=+\n", "Invalid page count."},
      {"two digit groups", "version=4.1\npages=1 2\n", "Invalid page count."},
      {"one past 2^64 - 1", "version=4.1\npages=18446744073709551616\n", "Invalid page count."},
      {"other script digit", "version=4.1\npages=\xD9\xA7\n", "Invalid page count."},
      {"bad found count", "version=4.1\npages=1\nlinked_images_found=x\n",
       "Invalid linked image count."},
      {"bad missing count", "version=4.1\npages=1\nlinked_images_missing=1.5\n",
       "Invalid missing image count."},
      {"first bad number stops the walk", "linked_images_missing=x\npages=y\n",
       "Invalid missing image count."},
      {"zero pages before missing version", "pages=0\n", "Synthetic fixture has zero pages."},
      {"zero pages with version", "version=4.1\npages=0\n", "Synthetic fixture has zero pages."},
      {"missing version", "pages=3\n", "Synthetic fixture is missing version."},
      {"keys are exact", "version=4.1\nPages=3\n pages=3\n", "Synthetic fixture is missing pages."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_synthetic(kMagic + c.body);
    // error() is read only once the parse is known to have failed.
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(), c.reason);
  }
}

TEST(ParseSynthetic, ValuesAndDefaults) {
  struct Case {
    const char* name;
    std::string body;
    SyntheticDocument doc;
  };
  const std::string base = "version=4.1\npages=1\n";
  // Builds the expected document from the values in base plus one edit. Fields left alone are
  // compared with the struct's defaults, so a key that leaks into another field fails too.
  const auto doc = [](auto edit) {
    SyntheticDocument d;
    d.version = "4.1";
    d.pages = 1;
    edit(d);
    return d;
  };
  // Backslash followed by n becomes a line feed wherever it stands, and a doubled backslash does
  // not protect it: a, two backslashes, n, b turns into a, one backslash, line feed, b. A CR is
  // dropped only together with a following LF. Version, counts and list items are trimmed, while
  // text keeps its blanks.
  const Case cases[] = {
      {"defaults", base, doc([](SyntheticDocument&) {})},
      {"plus sign and blanks", "version= 4.1\t\npages= +7 \n", doc([](auto& d) { d.pages = 7; })},
      {"largest count", base + "linked_images_found=18446744073709551615\n",
       doc([](auto& d) { d.linked_images_found = 18446744073709551615u; })},
      {"backslash n", base + "text=one\\ntwo\n", doc([](auto& d) { d.text = "one\ntwo"; })},
      {"escaped backslash before n", base + "text=a\\\\nb\n",
       doc([](auto& d) { d.text = "a\\\nb"; })},
      {"text is not trimmed", base + "text=  x \n", doc([](auto& d) { d.text = "  x "; })},
      {"CR before LF goes", base + "text=x\r\n", doc([](auto& d) { d.text = "x"; })},
      {"CR of an unterminated last line stays", base + "text=x\r",
       doc([](auto& d) { d.text = "x\r"; })},
      {"value keeps later equals signs", base + "title=a=b\n",
       doc([](auto& d) { d.title = "a=b"; })},
      {"later title wins", base + "title=One\ntitle=Two\n", doc([](auto& d) { d.title = "Two"; })},
      {"empty title stays empty", base + "title=\n", doc([](auto& d) { d.title = ""; })},
      {"comma list", base + "fonts= Helvetica, ,Times,Helvetica,\n", doc([](auto& d) {
         // The list is split at commas, trimmed and cleared of blank items, but duplicates and
         // order stay: five pieces become three fonts.
         d.fonts = {"Helvetica", "Times", "Helvetica"};
       })},
      {"repeated list replaces", base + "color_profiles=A,B\ncolor_profiles=C\n",
       doc([](auto& d) { d.color_profiles = {"C"}; })},
      {"unicode blanks trimmed",
       "version=\xE3\x80\x80"
       "4.1\xC2\xA0\npages=1\n",
       doc([](SyntheticDocument&) {})},
      {"unknown keys and lines ignored", base + "colour=red\njust words\n",
       doc([](SyntheticDocument&) {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_synthetic(kMagic + c.body);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(*parsed, c.doc);
  }
}

// Every ampersand is escaped, even one that already starts an entity, so "&amp;" in the title
// comes out as "&amp;amp;". The bytes 01 and 7F are written as they are.
TEST(RecoverSynthetic, ThePlaceholderEscapesMarkupAndKeepsControlCharacters) {
  TempFolder tmp;
  const std::string fixture = kMagic + "version=4.1\npages=1\ntitle=a&b<c>d\"e'f&amp;\x01\x7f\n";
  const FileReport report = recover_synthetic(tmp / "t.qxd", tmp / "out", as_bytes(fixture), false);
  // Guards the index below; the .idml is the third output.
  ASSERT_EQ(report.outputs.size(), 3u);
  EXPECT_NE(read_file(report.outputs[2])
                .find("<title>a&amp;b&lt;c&gt;d&quot;e&apos;f&amp;amp;\x01\x7f"
                      "</title>"),
            std::string::npos);
}

TEST(RecoverSynthetic, WritesThePlaceholdersAndReports) {
  TempFolder tmp;
  // The file itself is not created: the content arrives as bytes, and the path supplies the export
  // name, with the space turned into an underscore.
  const fs::path input = tmp / "in" / "My Doc.qxd";
  const std::string fixture = kMagic +
                              "version= 4.1\n"
                              "pages=+2\n"
                              "title=Fish & <Chips>\n"
                              "text=line one\\nline \"two\"\n"
                              "fonts= Helvetica, ,Times,Helvetica,\n"
                              "color_profiles=Cyan\n"
                              "linked_images_found=3\n"
                              "linked_images_missing=1\n";
  const fs::path out = tmp / "out";
  const FileReport report = recover_synthetic(input, out, as_bytes(fixture), false);

  const fs::path folder = out / "My_Doc";
  FileReport expected;
  expected.input_path = input;
  expected.status = FileStatus::recovered_synthetic;
  expected.version = "4.1";
  expected.pages_recovered = 2;
  // Text that is not empty counts as one story; the preview test below has empty text and gets 0.
  expected.stories_recovered = 1;
  // 8 + 1 + 10. The escaped line break counts as one character, and the title is not counted
  // although the .txt begins with it.
  expected.characters_recovered = 19;  // "line one" LF "line \"two\""
  expected.linked_images_found = 3;
  expected.linked_images_missing = 1;
  expected.fonts_noted = {"Helvetica", "Times", "Helvetica"};
  expected.color_profiles_noted = {"Cyan"};
  expected.outputs = {folder / "My_Doc.txt", folder / "My_Doc.pdf", folder / "My_Doc.idml"};
  expected.integrity_note =
      "Synthetic fixture recovered: 2 page(s), 3 linked image(s) found, 1 linked image(s) "
      "missing; fonts noted but not embedded.";
  expected.limitations = kFixtureLimitations;
  // Compares the whole report, so members not set above, such as the box counters, must keep their
  // defaults.
  EXPECT_EQ(report, expected);

  // Title, blank line, text and a final line feed. The .txt and .pdf carry the title unescaped;
  // only the .idml needs markup escapes.
  EXPECT_EQ(read_file(folder / "My_Doc.txt"), "Fish & <Chips>\n\nline one\nline \"two\"\n");
  EXPECT_EQ(read_file(folder / "My_Doc.pdf"),
            "%PDF-1.4\n% Tarnvale placeholder PDF for synthetic fixture\n"
            "% Title: Fish & <Chips>\n% Pages: 2\n%%EOF\n");
  EXPECT_EQ(read_file(folder / "My_Doc.idml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<tvk-idml-placeholder version=\"4.1\" pages=\"2\"><title>Fish &amp; "
            "&lt;Chips&gt;</title><story>line one\nline &quot;two&quot;</story>"
            "</tvk-idml-placeholder>\n");

  // A second recovery of the same document gets a folder of its own.
  const FileReport again = recover_synthetic(input, out, as_bytes(fixture), false);
  ASSERT_EQ(again.outputs.size(), 3u);
  // The number goes on the folder alone, and the file names inside stay the same.
  EXPECT_EQ(again.outputs[0], out / "My_Doc (2)" / "My_Doc.txt");
  // The first export must survive the second run untouched.
  EXPECT_EQ(read_file(folder / "My_Doc.txt"), "Fish & <Chips>\n\nline one\nline \"two\"\n");
}

// The last argument asks for a preview: the fixture is parsed and the export folder made, but no
// file is written or listed.
TEST(RecoverSynthetic, PreviewCreatesTheFolderOnly) {
  TempFolder tmp;
  const std::string fixture = kMagic + "version=3.2\npages=1\ntext=\n";
  const FileReport report = recover_synthetic(tmp / "a.qxd", tmp / "out", as_bytes(fixture), true);
  EXPECT_EQ(report.status, FileStatus::recovered_synthetic);
  EXPECT_EQ(report.version, "3.2");
  EXPECT_EQ(report.stories_recovered, 0u);
  EXPECT_TRUE(report.outputs.empty());
  EXPECT_TRUE(fs::is_directory(tmp / "out" / "a"));
  EXPECT_TRUE(names_in(tmp / "out" / "a").empty());
}

// These fixtures are refused before the disk is touched, so not even the export folder may appear.
TEST(RecoverSynthetic, RejectedFixturesWriteNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    FileStatus status;
    // Tells a version that was never obtained (nullopt) from one that was read but is empty.
    std::optional<std::string> version;
    // Null selects the fixed text for unsupported versions; otherwise this reason is placed
    // between the two halves of the apology.
    const char* note;
  };
  const std::string sorry = "Sorry — I can't open this one. ";
  const std::string closing =
      " Your original file is exactly as it was — nothing has been changed.";
  const std::string unsupported_note =
      "Sorry — I can't open this file yet. This tool currently understands QuarkXPress 3.1 to 4.1 "
      "fully, can identify QuarkXPress 5 documents, and identifies QuarkXPress 6-2019 documents." +
      closing;
  // Versions are matched as text: 4.10 equals 4.1 as a number but is refused. An empty version
  // line still counts as present, so it ends as unsupported_version with "", whereas a fixture
  // lacking the key fails in the parser.
  const Case cases[] = {
      {"invalid UTF-8 after the magic line", kMagic + "version=4.1\npages=1\ntitle=\xC3\n",
       FileStatus::hostile_or_malformed, std::nullopt, "Synthetic fixture is not valid UTF-8."},
      {"magic line alone", kMagic, FileStatus::hostile_or_malformed, std::nullopt,
       "Synthetic fixture is missing pages."},
      {"version 4.10", kMagic + "version=4.10\npages=1\n", FileStatus::unsupported_version, "4.10",
       nullptr},
      {"version 5.0", kMagic + "version=5.0\npages=1\n", FileStatus::unsupported_version, "5.0",
       nullptr},
      {"empty version", kMagic + "version=\npages=1\n", FileStatus::unsupported_version, "",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    const FileReport report =
        recover_synthetic(tmp / "a.qxd", tmp / "out", as_bytes(c.bytes), false);
    EXPECT_EQ(report.status, c.status);
    EXPECT_EQ(report.version, c.version);
    EXPECT_EQ(report.integrity_note, c.note ? sorry + c.note + closing : unsupported_note);
    EXPECT_TRUE(report.outputs.empty());
    EXPECT_TRUE(names_in(tmp.path()).empty());
  }
}

TEST(RecoverSynthetic, FolderFailureKeepsTheFixtureValues) {
  TempFolder tmp;
  // A regular file already holds the name, so no folder can be created beneath it.
  write_file(tmp / "out", "a file where the export folder should be");
  const std::string fixture = kMagic +
                              "version=4.0\npages=5\ntext=abc\nfonts=F\ncolor_profiles=C\n"
                              "linked_images_found=2\nlinked_images_missing=4\n";
  const FileReport report = recover_synthetic(tmp / "a.qxd", tmp / "out", as_bytes(fixture), false);

  // Values read from the fixture are kept, but counters of recovered content stay 0: the fixture's
  // five pages do not show up here.
  FileReport expected;
  expected.input_path = tmp / "a.qxd";
  expected.status = FileStatus::io_error;
  expected.version = "4.0";
  expected.linked_images_found = 2;
  expected.linked_images_missing = 4;
  expected.fonts_noted = {"F"};
  expected.color_profiles_noted = {"C"};
  expected.limitations = {"The source file was not modified."};
  // The note ends in a system message that may vary, so it is copied to let the whole-report
  // comparison pass, and its prefix is checked separately.
  expected.integrity_note = report.integrity_note;
  EXPECT_EQ(report, expected);
  const std::string prefix = "Could not write export files: ";
  // Strictly greater, so some reason must follow the prefix.
  ASSERT_GT(report.integrity_note.size(), prefix.size());
  EXPECT_EQ(report.integrity_note.substr(0, prefix.size()), prefix);
}

// In a child process: a file-size limit lets the small ".txt" through and
// stops the ".pdf"; the ".idml" is never attempted and the ".txt" stays
// listed. A fixture whose first write fails leaves no folder. Gives the
// child's exit code.
int recover_under_size_limit(const fs::path& root) {
  // By default this signal kills the process when a write passes the limit. Ignored, the write
  // fails with an error that the code can report.
  std::signal(SIGXFSZ, SIG_IGN);
  // The limit is 40 bytes per file. The .txt takes 1 + 2 + 3 + 1 = 7, while the first two lines of
  // the .pdf alone take 9 + 49 = 58.
  const rlimit limit{40, 40};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const std::string fixture = kMagic + "version=4.1\npages=1\ntitle=T\ntext=abc\n";
  const FileReport r = recover_synthetic(root / "a.qxd", root / "out", as_bytes(fixture), false);
  const fs::path folder = root / "out" / "a";
  bool ok = true;
  // Prints each failed check and carries on, so one run shows them all. The parent learns the
  // result only through the exit code.
  const auto check = [&](bool cond, const char* what) {
    if (!cond) std::cerr << what << "\n";
    ok = ok && cond;
  };
  check(r.status == FileStatus::io_error, "status");
  check(r.outputs == std::vector<fs::path>{folder / "a.txt"}, "outputs");
  // The .txt exists and is listed, yet a sequence that breaks off counts nothing as recovered.
  check(r.pages_recovered == 0 && r.stories_recovered == 0, "counters");
  check(r.integrity_note == "Could not write export files: File too large", "note");
  check(names_in(folder) == std::vector<std::string>{"a.txt"}, "files left");

  // A ".txt" over the limit: nothing is written, and the folder goes again.
  const std::string long_text = kMagic + "version=4.1\npages=1\ntext=" + std::string(64, 'x');
  const FileReport none =
      recover_synthetic(root / "b.qxd", root / "out", as_bytes(long_text), false);
  check(none.status == FileStatus::io_error && none.outputs.empty(), "nothing written");
  // Only the folder of the first fixture remains; the one made for b.qxd must be gone.
  check(names_in(root / "out") == std::vector<std::string>{"a"}, "folder left");
  return ok ? 0 : 1;
}

TEST(RecoverSyntheticDeathTest, FirstFailedWriteStopsTheSequence) {
  TempFolder tmp;
  // _Exit ends the child without running destructors or exit handlers, so the child does not
  // remove the parent's folder.
  EXPECT_EXIT(std::_Exit(recover_under_size_limit(tmp.path())), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tarnvale
