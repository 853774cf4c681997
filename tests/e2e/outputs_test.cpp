// What tarnvale-gui writes and what it leaves alone: earlier exports, failed
// writes, the source documents, previews and the folder walk.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_files.h"
#include "e2e/process.h"
#include "engine/temp_folder.h"

namespace tvtest {
namespace {

namespace fs = std::filesystem;

// The paths are passed as given, so a relative one such as "exports" resolves inside the working
// directory the test sets for the child.
std::vector<std::string> export_args(const std::string& input, const std::string& report,
                                     const std::string& export_dir) {
  return {"--delvik-run", "--input", input, "--report", report, "--export-dir", export_dir};
}

// Same arguments as an export plus one flag, so a preview and an export of the same input differ
// in nothing but that flag.
std::vector<std::string> preview_args(const std::string& input, const std::string& report,
                                      const std::string& export_dir) {
  std::vector<std::string> args = export_args(input, report, export_dir);
  args.push_back("--preview");
  return args;
}

// Looks for the marker anywhere in the relative path, so a file inside a folder that carries it
// counts as well.
bool has_partial_file(const std::map<std::string, std::string>& tree) {
  for (const auto& [path, bytes] : tree) {
    if (path.find(".partial-") != std::string::npos) return true;
  }
  return false;
}

// Runs the same export twice into one folder, then builds the expected tree from the first run
// alone and compares whole trees, so a missing, changed or extra file fails.
TEST(NeverOverwrite, SecondRunWritesNumberedFoldersAndLeavesTheFirstAlone) {
  TempFolder tmp;
  write_samples(tmp / "samples");
  ASSERT_EQ(run_gui(export_args("samples", "r.json", "exports"), {tmp.path(), {}}).code, 0);
  const auto first = tree_contents(tmp / "exports");
  // With an empty first tree the expected tree would be empty too, and the comparison below could
  // pass without showing anything.
  ASSERT_FALSE(first.empty());

  const ProcessResult second =
      run_gui(export_args("samples", "r.json", "exports"), {tmp.path(), {}});
  ASSERT_EQ(second.code, 0) << second.err;
  const auto both = tree_contents(tmp / "exports");
  // The first run's files are all there, byte for byte, and nothing joined
  // their folders; the second run wrote the same files into "<name> (2)".
  std::map<std::string, std::string> expected = first;
  // For each path the first component gets the suffix and the file name stays:
  // "mac-4x-threaded/mac-4x-threaded.txt" also becomes "mac-4x-threaded (2)/mac-4x-threaded.txt".
  // Only the first and last components are kept, so this counts on files lying exactly one folder
  // deep.
  for (const auto& [path, bytes] : first) {
    const fs::path p(path);
    const std::string folder = p.begin()->string();
    expected[(fs::path(folder + " (2)") / p.filename()).string()] = bytes;
  }
  EXPECT_EQ(both, expected);

  // The report was replaced by the second run's, which names the new files.
  const auto entries = report_entries(read_file(tmp / "r.json"));
  // Stops here on a wrong count, because entries[2] is indexed next.
  ASSERT_EQ(entries.size(), 8u);
  // The number goes on the folder only; the file names inside it stay as in the first run. The
  // order of the list is checked too: text, RTF, pictures, then the package.
  EXPECT_EQ(string_list(entries[2].at("outputs")),
            (std::vector<std::string>{"exports/mac-4x-threaded (2)/mac-4x-threaded.txt",
                                      "exports/mac-4x-threaded (2)/mac-4x-threaded.rtf",
                                      "exports/mac-4x-threaded (2)/mac-4x-threaded-img1.pict",
                                      "exports/mac-4x-threaded (2)/mac-4x-threaded-img2.pict",
                                      "exports/mac-4x-threaded (2)/mac-4x-threaded-img3.pict",
                                      "exports/mac-4x-threaded (2)/mac-4x-threaded.idml"}));
}

// A file-size limit makes the package write fail after the text, the RTF and
// the pictures were written; this works for root too, whom permission bits
// would not stop.
TEST(NeverOverwrite, FailedWriteLeavesNoTemporaryBehind) {
  TempFolder tmp;
  write_samples(tmp / "samples");
  const std::string input = "samples/mac-4x-threaded.qxd";
  // An unlimited run first, both to learn the file sizes the limit is derived from and to have the
  // full tree to compare the cut run with.
  ASSERT_EQ(run_gui(export_args(input, "whole.json", "whole"), {tmp.path(), {}}).code, 0);
  const auto whole = tree_contents(tmp / "whole");
  const std::string package = "mac-4x-threaded/mac-4x-threaded.idml";
  ASSERT_TRUE(whole.count(package));
  // The limit applies to each file the child writes, the report included, so the report's size has
  // to stay below it as well.
  std::size_t largest_other = read_file(tmp / "whole.json").size();
  for (const auto& [path, bytes] : whole) {
    if (path != package) largest_other = std::max(largest_other, bytes.size());
  }
  // Halfway between the largest other file and the package: with 40,000 and 100,000 bytes the
  // limit would be 70,000, which lets everything but the package through.
  const std::size_t limit = (largest_other + whole.at(package).size()) / 2;
  // These two checks prove that the limit separates the package from the rest. If the samples
  // change so that the package is no longer clearly the largest file, the test stops here instead
  // of failing for a misleading reason.
  ASSERT_LT(largest_other, limit);
  ASSERT_LT(limit, whole.at(package).size());

  const ProcessResult r = run_gui(export_args(input, "cut.json", "cut"), {tmp.path(), limit});
  EXPECT_EQ(r.code, 0) << "files were written before the failure";
  EXPECT_EQ(r.err, "");
  const auto cut = tree_contents(tmp / "cut");
  // The tree comparison below would catch a leftover too; this check names the cause.
  EXPECT_FALSE(has_partial_file(cut));
  // Keys are relative to the export folder, so the trees under "whole" and "cut" compare directly.
  // The package must be absent altogether, not present in a shortened form.
  std::map<std::string, std::string> expected = whole;
  expected.erase(package);
  EXPECT_EQ(cut, expected);

  const auto entries = report_entries(read_file(tmp / "cut.json"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].at("status"), quoted("io_error"));
  // The words in brackets are the system's text for EFBIG, the error a write gets past the limit
  // because run_program has the child ignore SIGXFSZ.
  EXPECT_EQ(
      entries[0].at("integrity_note"),
      quoted("Sorry \u2014 I read your document fine, but I couldn't save the recovered files "
             "to disk (File too large). Your original file is exactly as it was \u2014 "
             "nothing has been changed."));
  // The report lists just the files that reached the disk, so the package is missing here as well.
  EXPECT_EQ(string_list(entries[0].at("outputs")),
            (std::vector<std::string>{"cut/mac-4x-threaded/mac-4x-threaded.txt",
                                      "cut/mac-4x-threaded/mac-4x-threaded.rtf",
                                      "cut/mac-4x-threaded/mac-4x-threaded-img1.pict",
                                      "cut/mac-4x-threaded/mac-4x-threaded-img2.pict",
                                      "cut/mac-4x-threaded/mac-4x-threaded-img3.pict"}));
}

// A file name of 255 bytes, the most a file system allows, and one of 125
// two-byte characters: every output is written, and all their names fit.
TEST(LongNames, DocumentsNamedToTheLimitAreExportedWhole) {
  TempFolder tmp;
  write_samples(tmp / "samples");
  std::string accents;
  // Each character is two bytes in UTF-8, so the name comes to 125 * 2 + 4 = 254 bytes with its
  // extension; the other one is 251 + 4 = 255.
  for (int i = 0; i < 125; ++i) accents += "\xC3\xA9";
  fs::create_directory(tmp / "in");
  for (const std::string& name : {std::string(251, 'M') + ".qxd", accents + ".qxd"}) {
    fs::copy_file(tmp / "samples" / "mac-4x-threaded.qxd", tmp / "in" / name);
  }
  const ProcessResult r = run_gui(export_args("in", "r.json", "out"), {tmp.path(), {}});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");

  // The expected base names: the long run of M is cut to 195 bytes, and each accented character
  // turns into a single underscore. 'M' sorts before both the accented bytes and '_', so index 0
  // is the same document among the inputs, the folders and the report entries.
  const std::string bases[] = {std::string(195, 'M'), std::string(125, '_')};
  EXPECT_EQ(folders_below(tmp / "out"), (std::vector<std::string>{bases[0], bases[1]}));
  const auto written = tree_contents(tmp / "out");
  const auto entries = report_entries(read_file(tmp / "r.json"));
  ASSERT_EQ(entries.size(), 2u);
  std::size_t listed = 0;
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].at("status"), quoted("recovered"));
    const std::string& base = bases[i];
    std::vector<std::string> expected;
    for (const char* tail : {".txt", ".rtf", "-img1.pict", "-img2.pict", "-img3.pict", ".idml"}) {
      expected.push_back("out/" + base + "/" + base + tail);
    }
    EXPECT_EQ(string_list(entries[i].at("outputs")), expected);
    for (const std::string& output : expected) {
      // Dropping the four characters of "out/" gives the key relative to the export folder.
      EXPECT_EQ(written.count(output.substr(4)), 1u) << output;
      // The native size counts bytes, not characters, which is what the file system limits. The
      // longest name here is 195 + 10 = 205 bytes.
      EXPECT_LE(fs::path(output).filename().native().size(), 255u);
    }
    listed += expected.size();
  }
  // Each listed file was found above, so equal totals (6 + 6 = 12) mean that nothing unlisted was
  // written.
  EXPECT_EQ(written.size(), listed);
}

// What is compared before and after a run. The time is kept beside the content because rewriting a
// file with identical bytes would change nothing else here.
struct SourceState {
  std::string sha256;
  std::string bytes;
  struct timespec modified {};
};

// Keyed by bare file name, so two snapshots of one folder can be matched entry by entry.
std::map<std::string, SourceState> source_states(const fs::path& folder) {
  std::map<std::string, SourceState> out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    SourceState s;
    s.sha256 = sha256_of(entry.path());
    s.bytes = read_file(entry.path());
    struct stat st {};
    ::stat(entry.path().c_str(), &st);
    s.modified = st.st_mtim;
    out[entry.path().filename().string()] = s;
  }
  return out;
}

TEST(SourceFiles, ExportAndPreviewLeaveThemUnchanged) {
  TempFolder tmp;
  write_samples(tmp / "samples");
  for (const auto& entry : fs::directory_iterator(tmp / "samples")) {
    // Replaces the mode with read-only for everyone, so the runs must also manage without write
    // access to their sources.
    fs::permissions(entry.path(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  const auto before = source_states(tmp / "samples");
  ASSERT_EQ(before.size(), 8u);
  for (const auto& [name, state] : before) {
    // A SHA-256 digest is 64 hex digits. Without this check, two failed hashes could compare equal
    // later on.
    ASSERT_EQ(state.sha256.size(), 64u) << "sha256sum could not hash " << name;
  }

  const ProcessResult exported = run_gui(export_args("samples", "e.json", "e"), {tmp.path(), {}});
  const ProcessResult previewed = run_gui(preview_args("samples", "p.json", "p"), {tmp.path(), {}});
  EXPECT_EQ(exported.code, 0) << exported.err;
  EXPECT_EQ(previewed.code, 0) << previewed.err;

  const auto after = source_states(tmp / "samples");
  // The same count, together with the lookup of each earlier name below, means the set of names is
  // unchanged.
  ASSERT_EQ(after.size(), before.size()) << "files appeared beside the sources";
  for (const auto& [name, state] : before) {
    SCOPED_TRACE(name);
    const SourceState& now = after.at(name);
    EXPECT_EQ(now.sha256, state.sha256);
    // Compared inside EXPECT_TRUE so that a mismatch does not print whole binary documents.
    EXPECT_TRUE(now.bytes == state.bytes);
    EXPECT_EQ(now.modified.tv_sec, state.modified.tv_sec);
    EXPECT_EQ(now.modified.tv_nsec, state.modified.tv_nsec);
  }
}

TEST(Preview, WritesOnlyThePackagePicturesAndStillCreatesTheFolders) {
  TempFolder tmp;
  write_samples(tmp / "samples");
  const ProcessResult r = run_gui(preview_args("samples", "p.json", "p"), {tmp.path(), {}});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  // Mac documents carry PICT pictures, Windows ones bitmaps and metafiles;
  // a picture of a kind nobody recognises is not extracted. Version 5 and 8
  // get no folder.
  EXPECT_EQ(folders_below(tmp / "p"),
            (std::vector<std::string>{"damaged-4x", "mac-3_3", "mac-4x-threaded", "windows-3_1",
                                      "windows-4x-pictures", "windows-4x-spreads"}));
  std::vector<std::string> files;
  // The map iterates in byte order of its keys, so the list can be compared without sorting.
  for (const auto& [path, bytes] : tree_contents(tmp / "p")) files.push_back(path);
  // windows-4x-spreads has a folder above but no file here: the folder is created even when there
  // is no picture to put in it.
  EXPECT_EQ(
      files,
      (std::vector<std::string>{
          "damaged-4x/damaged-4x-img1.pict", "mac-3_3/mac-3_3-img1.pict",
          "mac-4x-threaded/mac-4x-threaded-img1.pict", "mac-4x-threaded/mac-4x-threaded-img2.pict",
          "mac-4x-threaded/mac-4x-threaded-img3.pict", "windows-3_1/windows-3_1-img1.bmp",
          "windows-4x-pictures/windows-4x-pictures-img1.bmp",
          "windows-4x-pictures/windows-4x-pictures-img2.wmf",
          "windows-4x-pictures/windows-4x-pictures-img3.bmp"}));

  // The pictures are the ones an export writes.
  ASSERT_EQ(run_gui(export_args("samples", "e.json", "e"), {tmp.path(), {}}).code, 0);
  const auto exported = tree_contents(tmp / "e");
  for (const auto& [path, bytes] : tree_contents(tmp / "p")) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(exported.count(path));
    EXPECT_TRUE(exported.at(path) == bytes);
  }

  const auto entries = report_entries(read_file(tmp / "p.json"));
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries[2].at("input_path"), quoted("samples/mac-4x-threaded.qxd"));
  EXPECT_EQ(string_list(entries[2].at("outputs")),
            (std::vector<std::string>{"p/mac-4x-threaded/mac-4x-threaded-img1.pict",
                                      "p/mac-4x-threaded/mac-4x-threaded-img2.pict",
                                      "p/mac-4x-threaded/mac-4x-threaded-img3.pict"}));
  // Searches for a part of the note, so other text around this sentence does not matter.
  EXPECT_NE(
      entries[2]
          .at("integrity_note")
          .find("This is the preview: the embedded picture(s) were saved so you can see them, but "
                "no IDML, RTF or text file has been written yet."),
      std::string::npos);
}

// The folder mixes names that should be picked up with near misses, and the report's input paths
// show which ones were taken.
TEST(FolderInput, KeepsSupportedFilesOneLevelDownInByteOrder) {
  TempFolder tmp;
  const fs::path in = tmp / "in";
  // A directory with a supported extension: neither it nor the file inside it may appear as an
  // input.
  fs::create_directories(in / "e.qxd");
  for (const char* name : {"b.qxd", "a.QXD", "c.txt", "d.qpt", "Zeta.qxd", "alpha.qxd",
                           ".hidden.qxt", ".qxd", "qxd", "f.qxd.bak", "e.qxd/inner.qxd"}) {
    // The content is deliberately useless, since only the choice of files matters; each chosen
    // file still gets a report entry.
    write_file(in / name, "not a document");
  }
  fs::create_symlink("c.txt", in / "link.qxp");       // a link to a file is followed
  fs::create_symlink("absent.qxd", in / "dead.qxd");  // a dangling link is no file
  const ProcessResult r = run_gui(export_args("in", "r.json", "out"), {tmp.path(), {}});
  // None of the chosen files is a document, and the run ends with code 3.
  EXPECT_EQ(r.code, 3);
  std::vector<std::string> inputs;
  // Collected in report order and left unsorted, so the comparison checks the order too.
  for (const ReportEntry& entry : report_entries(read_file(tmp / "r.json"))) {
    inputs.push_back(entry.at("input_path"));
  }
  // Byte order puts '.' (0x2E) before 'Z' (0x5A) and 'Z' before 'a' (0x61); "a.QXD" precedes
  // "alpha.qxd" because '.' sorts before 'l'. The extension matches in either case, and a link is
  // judged by its own name, not its target's.
  EXPECT_EQ(inputs, (std::vector<std::string>{quoted("in/.hidden.qxt"), quoted("in/Zeta.qxd"),
                                              quoted("in/a.QXD"), quoted("in/alpha.qxd"),
                                              quoted("in/b.qxd"), quoted("in/d.qpt"),
                                              quoted("in/link.qxp")}));
}

}  // namespace
}  // namespace tvtest
