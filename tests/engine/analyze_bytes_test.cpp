// The per-file dispatch: which path each kind of input takes.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <iostream>
#include <string>

#include "engine/process_file.h"
#include "engine/temp_folder.h"
#include "support/doc_v4.h"
#include "support/qxp_file.h"
#include "support/scan_files.h"
#include "support/v5_files.h"

namespace tarnvale {
namespace {

using tvtest::ByteVec;

// The length comes from the view, so a literal's closing zero byte is not included.
ByteVec text_bytes(std::string_view s) { return ByteVec(s.begin(), s.end()); }

// Builds the header blocks alone, with no document body behind them. That is enough for cases
// decided by the version word, the byte order or the page count.
ByteVec header_only(bool big_endian, std::uint16_t word, std::uint16_t body_pages = 0) {
  tvtest::HeaderModel h;
  h.big_endian = big_endian;
  h.version_word = word;
  h.body_pages = body_pages;
  return tvtest::header_blocks(h);
}

// The bytes are taken by value, so the caller's stay whole. A size above the current one would pad
// with zeros rather than cut.
ByteVec cut(ByteVec bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

TEST(AnalyzeBytes, DispatchesEachKindOfInput) {
  struct Case {
    const char* name;
    ByteVec bytes;
    FileStatus status;
    // Empty means that no version is reported at all, which differs from the text "unknown" given
    // for a version word outside the table.
    std::optional<std::string> version;
  };
  // The text rows fix how a version token is read. In "version= QXD_VERSION=3.2 x" the first token
  // is empty, so 3.2 is taken; in "version=9\tQXD_VERSION=3.2" the 9 is used and the second key
  // ignored. An empty first token is not made good by a later "version=4". The header rows pair a
  // word that is accepted elsewhere with something that rules it out: 0x3F stands for 3.3, yet
  // 2001 pages make the file not_quarkxpress.
  const Case cases[] = {
      {"17 bytes of fixture magic", text_bytes("TVK-SYNTHETIC-QXD"),
       FileStatus::hostile_or_malformed, std::nullopt},
      {"version token ended by a semicolon", text_bytes("hello version=7.1; more"),
       FileStatus::unsupported_version, "7.1"},
      {"empty token, then QXD_VERSION", text_bytes("version= QXD_VERSION=3.2 x"),
       FileStatus::unsupported_version, "3.2"},
      {"first token wins over QXD_VERSION", text_bytes("version=9\tQXD_VERSION=3.2"),
       FileStatus::unsupported_version, "9"},
      {"only the first occurrence counts", text_bytes("version= and later version=4"),
       FileStatus::not_quarkxpress, std::nullopt},
      {"token ended by a no-break space", text_bytes("some text version=5\u00A0yy"),
       FileStatus::unsupported_version, "5"},
      {"arbitrary bytes",
       ByteVec{0xFF, 0xFE, 0x00, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A,
               0x8B, 0x8C, 0x8D, 0x8E, 0x8F},
       FileStatus::not_quarkxpress, std::nullopt},
      {"QuarkXPress 8", header_only(true, 0x2045), FileStatus::identified_not_yet_recoverable, "8"},
      {"QuarkXPress 6.1, Windows", header_only(false, 0x43),
       FileStatus::identified_not_yet_recoverable, "6"},
      {"version word outside the table", header_only(true, 0x40), FileStatus::unsupported_version,
       "unknown"},
      {"a version 5 file", tvtest::v5_file({}), FileStatus::identified_v5_stream_obfuscated, "5.0"},
      {"a 4.x header cut short", cut(header_only(true, 0x41), 511), FileStatus::not_quarkxpress,
       std::nullopt},
      {"a 3.3 header announcing 2001 pages", header_only(true, 0x3F, 2001),
       FileStatus::not_quarkxpress, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so an "out" made by one case cannot affect the check in the
    // next.
    tvtest::TempFolder tmp;
    // No file is written at the input path: the content comes from c.bytes.
    const FileReport r = analyze_bytes(tmp / "in.qxd", tmp / "out", c.bytes, false);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.version, c.version);
    EXPECT_TRUE(r.outputs.empty());
    // These outcomes must not even create the output folder, unlike a 3.1 document without
    // stories, which gets one.
    EXPECT_FALSE(std::filesystem::exists(tmp / "out"));
  }
}

TEST(AnalyzeBytes, NotQuarkXPressReport) {
  tvtest::TempFolder tmp;
  const FileReport r =
      analyze_bytes(tmp / "a.qxd", tmp / "out", text_bytes("just some text here"), false);
  EXPECT_EQ(r.status, FileStatus::not_quarkxpress);
  EXPECT_EQ(r.integrity_note, "No supported QuarkXPress v3.1-v4.1 signature was identified.");
  EXPECT_EQ(r.limitations,
            (std::vector<std::string>{
                "The source file was not modified.",
                "QuarkXPress documents and templates (.qxd/.qxt/.qxp/.qpt, v3.1-2019) are in "
                "scope."}));
}

// A page whose object count cannot be right: the page is read, its objects
// are not, and the document is reported as damaged rather than empty.
TEST(AnalyzeBytes, DocumentWhoseObjectsWereLostIsDamaged) {
  tvtest::DocModelV4 m;
  tvtest::DocPageV4 page;
  page.head.boxes = {{0, 0, 792, 612}};
  tvtest::ObjectModelV4 box;
  box.bbox = {36, 36, 300, 300};
  page.objects = {{box, {}, {}}};
  // This overrides the count stored in the page: it holds one object but announces 500.
  page.object_count = 500;
  m.pages = {page};
  tvtest::TempFolder tmp;
  const FileReport r =
      analyze_bytes(tmp / "cut.qxd", tmp / "out", tvtest::write_doc_v4(m).file, false);
  EXPECT_EQ(r.status, FileStatus::recovered_empty);
  // The status is recovered_empty here, the same as for a sound document with nothing in it, so
  // this flag is what tells the two apart.
  EXPECT_TRUE(r.damage_noted);
  EXPECT_EQ(r.pages_recovered, 1u);
  // This guards the call to back() below, where the IDML file is expected to be the last output.
  ASSERT_FALSE(r.outputs.empty());
  EXPECT_EQ(r.outputs.back().extension(), ".idml");
  EXPECT_EQ(r.integrity_note,
            "Sorry — this QuarkXPress 4.0-4.1 document is damaged, and no boxes or text could be "
            "recovered from it (1 page(s) could be read). The page sizes have still been written "
            "to an IDML file you can open in Adobe InDesign; its pages are empty, because nothing "
            "on them could be recovered. Your original file is exactly as it was — nothing has "
            "been changed.");
  // Only the start of the note is compared, which leaves open the number of objects that would
  // fit.
  EXPECT_TRUE(r.limitations.back().starts_with("Page 1 claims 500 objects but only space for "))
      << r.limitations.back();
}

TEST(FallbackPath, WritesTheStoriesOfAnEarlyV3File) {
  tvtest::ScanDocModel model;
  model.big_endian = false;
  model.fonts = {"Helvetica", "Times-Roman"};
  model.colours = {"Cyan", "Red"};
  model.stories = {"The first story has more than twenty letters.",
                   "A second story, also long enough to count."};
  const ByteVec bytes = tvtest::scan_document(model).bytes;

  tvtest::TempFolder tmp;
  const FileReport r = analyze_bytes(tmp / "Old file.qxd", tmp / "out", bytes, false);
  ASSERT_EQ(r.status, FileStatus::recovered) << r.integrity_note;
  EXPECT_EQ(r.version, "3.1");
  EXPECT_EQ(r.stories_recovered, 2u);
  // The stories are joined by a blank line, and its two newlines count as characters: 45 + 2 + 42
  // gives 89. The text is plain ASCII, so size() in bytes equals the number of characters.
  const std::string joined = model.stories[0] + "\n\n" + model.stories[1];
  EXPECT_EQ(r.characters_recovered, joined.size());
  EXPECT_EQ(r.fonts_noted, model.fonts);
  EXPECT_EQ(r.color_profiles_noted, model.colours);
  ASSERT_EQ(r.outputs.size(), 1u);
  // The name without its extension, with the space turned into an underscore, serves for both the
  // folder and the file in it.
  EXPECT_EQ(r.outputs[0], tmp / "out" / "Old_file" / "Old_file.txt");
  EXPECT_EQ(tvtest::read_file(r.outputs[0]), joined);
  EXPECT_EQ(r.integrity_note,
            "Recovered 2 text stories (" + std::to_string(joined.size()) +
                " characters) from your QuarkXPress 3.1 document, plus 2 font name(s) and 2 "
                "colour swatch(es). Your original file is exactly as it was — nothing has been "
                "changed.");
  // The count is checked first because the next line indexes the list.
  ASSERT_EQ(r.limitations.size(), 4u);
  EXPECT_EQ(r.limitations[0], "The source file was not modified — it was only ever read.");
}

TEST(FallbackPath, NoStoriesIsEmptyAndStillMakesTheFolder) {
  tvtest::ScanDocModel model;
  model.big_endian = false;
  model.fonts = {"Helvetica"};
  const ByteVec bytes = tvtest::scan_document(model).bytes;
  // A preview must give the same report as a full run here, and it makes the folder as well.
  for (bool preview : {false, true}) {
    SCOPED_TRACE(preview);
    tvtest::TempFolder tmp;
    const FileReport r = analyze_bytes(tmp / "x.qxd", tmp / "out", bytes, preview);
    EXPECT_EQ(r.status, FileStatus::recovered_empty);
    EXPECT_TRUE(r.outputs.empty());
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "out" / "x"));
    EXPECT_EQ(r.integrity_note,
              "Good news — I could open this QuarkXPress 3.1 document and read its setup (fonts "
              "and colours), but I didn't find any authored text stories to recover in it. Your "
              "original file is exactly as it was — nothing has been changed.");
  }
}

// In a child process: a file-size limit of one byte stops the text, the
// only file, so the folder made for it goes again.
int fallback_with_nothing_written(const std::filesystem::path& root) {
  // Going over the limit raises SIGXFSZ, which ends a process by default. Once it is ignored, the
  // write fails with an error instead, and analyze_bytes can return its io_error report. It
  // therefore has to be set before anything is written.
  std::signal(SIGXFSZ, SIG_IGN);
  // The soft and the hard limit are both 1, so an ordinary process cannot raise it again. It
  // covers every file the process writes from then on, which is why this must not run in the test
  // process itself.
  const rlimit limit{1, 1};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  tvtest::ScanDocModel model;
  model.big_endian = false;
  model.stories = {"The first story has more than twenty letters."};
  const FileReport r =
      analyze_bytes(root / "x.qxd", root / "out", tvtest::scan_document(model).bytes, false);
  // All the conditions belong together: the failure is reported, no output is claimed, and "out"
  // holds no leftover folder for the document.
  const bool ok = r.status == FileStatus::io_error && r.outputs.empty() &&
                  r.integrity_note.starts_with(
                      "Sorry — I read your document fine, but I "
                      "couldn't save the recovered text to disk (") &&
                  tvtest::names_in(root / "out").empty();
  // The note holds the system's reason, and the exit code alone would not show why the child
  // failed.
  if (!ok) std::cerr << r.integrity_note << "\n";
  return ok ? 0 : 1;
}

// GoogleTest runs suites whose names end in DeathTest before the others, so that the child process
// is started while few threads are likely to exist.
TEST(FallbackPathDeathTest, FailedTextLeavesNoFolder) {
  tvtest::TempFolder tmp;
  // std::_Exit ends the child at once with the function's result, running no destructors or exit
  // handlers there.
  EXPECT_EXIT(std::_Exit(fallback_with_nothing_written(tmp.path())), ::testing::ExitedWithCode(0),
              "");
}

TEST(ProcessFile, UnreadableFileIsAnIoError) {
  tvtest::TempFolder tmp;
  // Unlike analyze_bytes, process_file reads the input itself, so a path that does not exist is
  // enough to make it fail. With no bytes to examine, the version stays empty, and the system's
  // own error text appears in the note.
  const FileReport r = process_file(tmp / "missing.qxd", tmp / "out", false);
  EXPECT_EQ(r.status, FileStatus::io_error);
  EXPECT_EQ(r.version, std::nullopt);
  EXPECT_EQ(r.integrity_note,
            "Sorry — I couldn't read this file from disk (No such file or directory). Your "
            "original file is exactly as it was — nothing has been changed.");
  EXPECT_EQ(r.limitations, std::vector<std::string>{"The source file was not modified."});
}

}  // namespace
}  // namespace tarnvale
