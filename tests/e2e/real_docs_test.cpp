// A headless run over the real documents in tests/data reports each one as
// the table of that folder's README says.

#include "support/real_docs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_files.h"
#include "e2e/process.h"
#include "engine/temp_folder.h"

namespace tvtest {
namespace {

namespace fs = std::filesystem;

// One page with one text box, its story id left open.
std::string one_text_box_page(const char* page, const char* box) {
  // The letter N stands where the report has a number, so the result is not valid JSON. It is only
  // compared as text, which means the spacing and the two decimals here must match the report's
  // own character for character.
  return std::string("{ \"units\": \"points\", \"pages\": [{ ") + page +
         ", \"objects\": [{ \"kind\": \"text box\", " + box + ", \"story\": N }] }] }";
}

TEST(RealDocs, ReportedAsTheirReadmeSays) {
  const fs::path docs = real_docs_dir();
  ASSERT_TRUE(fs::is_directory(docs)) << "real documents not found under " << docs;
  TempFolder tmp;
  const ProcessResult r =
      run_gui({"--delvik-run", "--input", docs.string(), "--report", (tmp / "r.json").string(),
               "--export-dir", (tmp / "out").string()});
  // Code 0 and an empty standard error are expected even though three of the five documents give
  // no output. Compare the next test, where nothing at all is exported and the code is 3.
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");

  std::map<std::string, ReportEntry> by_name;
  for (const ReportEntry& entry : report_entries(read_file(tmp / "r.json"))) {
    const std::string path = entry.at("input_path");
    // Report values are raw JSON text, so the path still has its quotes: size() - 2 characters
    // from index 1 drops both. Keying by file name keeps the table free of the folder's location.
    by_name[fs::path(path.substr(1, path.size() - 2)).filename().string()] = entry;
  }

  struct Case {
    const char* file;
    const char* status;
    const char* version;
    // An empty geometry also marks a document that is only identified, for which the loop checks
    // the empty output list and nothing more.
    std::string geometry;  // for the decoded ones
  };
  const Case cases[] = {
      {"Quark3.3-Singlepg.qxd", "recovered", "3.3",
       one_text_box_page("\"width\": 612.00, \"height\": 792.00",
                         "\"x\": 36.00, \"y\": 36.00, \"width\": 542.00, \"height\": 722.00")},
      {"Quark4-SinglePage.qxd", "recovered", "4.0-4.1",
       one_text_box_page("\"width\": 612.00, \"height\": 828.00",
                         "\"x\": 0.00, \"y\": 0.00, \"width\": 614.00, \"height\": 830.00")},
      {"Quark5-SinglePage.qxd", "identified_v5_stream_obfuscated", "5.0", ""},
      {"Quark6.1-SinglePg.qxp", "identified_not_yet_recoverable", "6", ""},
      {"Quark8-SinglePg.qxp", "identified_not_yet_recoverable", "8", ""},
  };
  // The size catches a document that has no row in the table: a sixth file gives 6 against 5,
  // though each lookup below would still succeed.
  EXPECT_EQ(by_name.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // This has to stop the test, because at() throws for a name that is not in the map.
    ASSERT_TRUE(by_name.count(c.file));
    const ReportEntry& e = by_name.at(c.file);
    EXPECT_EQ(e.at("status"), quoted(c.status));
    EXPECT_EQ(e.at("version"), quoted(c.version));
    if (c.geometry.empty()) {
      EXPECT_EQ(e.at("outputs"), "[]");
      continue;
    }
    EXPECT_EQ(e.at("pages_recovered"), "1");
    EXPECT_EQ(e.at("text_boxes_recovered"), "1");
    EXPECT_EQ(e.at("stories_recovered"), "1");
    // Story ids are not fixed by the table, so "story": 12 becomes "story": N before the
    // comparison. Only digits match, so an id written in another form would still fail.
    EXPECT_EQ(std::regex_replace(e.at("geometry"), std::regex("\"story\": [0-9]+"), "\"story\": N"),
              c.geometry);
    EXPECT_EQ(e.at("fonts_noted"), "[\"Helvetica\"]");
    // The whole list must be equal, so one extra note on top of the usual ones fails here.
    EXPECT_EQ(string_list(e.at("limitations")), kPlainLayoutLimitations) << "a damage note?";
    const std::vector<std::string> outputs = string_list(e.at("outputs"));
    ASSERT_FALSE(outputs.empty());
    ASSERT_EQ(fs::path(outputs[0]).extension(), ".txt");
    // The reported path can be opened as it stands because the program was run without a cwd of
    // its own and so shared this test's working folder. The text is compared whole, with no
    // newline at its end.
    EXPECT_EQ(read_file(outputs[0]), "Testing");
  }
}

// The 4.1 document cut to 30% of its bytes loses its setup records and its
// pages: nothing can be recovered, and that is put down to the damage, not
// to an empty document.
TEST(RealDocs, DocumentCutShortIsReportedDamaged) {
  const auto whole = read_real_doc("Quark4-SinglePage.qxd");
  ASSERT_TRUE(whole.has_value());
  std::string cut(whole->begin(), whole->end());
  // The multiplication comes first, since 3 / 10 alone is 0 in integers. The result is rounded
  // down: 1001 bytes would leave 300.
  cut.resize(cut.size() * 3 / 10);
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string err;
  };
  // The two cases cover the singular and the plural wording of the same message.
  const Case cases[] = {
      {"one document",
       {"cut.qxd"},
       "No files were exported: the document is damaged, and nothing in it could be recovered. "
       "See the report for details.\n"},
      {"two documents",
       {"cut.qxd", "cut-too.qxd"},
       "No files were exported: the documents are damaged, and nothing in them could be "
       "recovered. See the report for details.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    fs::create_directory(tmp / "in");
    for (const std::string& name : c.files) write_file(tmp / "in" / name, cut);
    // The relative paths are resolved against the temp folder, which is passed as the working
    // folder; the second, empty option leaves file sizes unlimited.
    const ProcessResult r =
        run_gui({"--delvik-run", "--input", "in", "--report", "r.json", "--export-dir", "out"},
                {tmp.path(), {}});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, c.err);
    const auto entries = report_entries(read_file(tmp / "r.json"));
    // Damaged documents still get an entry each, so both copies must appear even though neither
    // led to a file.
    ASSERT_EQ(entries.size(), c.files.size());
    for (const ReportEntry& e : entries) {
      EXPECT_EQ(e.at("status"), quoted("recovered_empty"));
      EXPECT_EQ(e.at("integrity_note"),
                quoted("Sorry \u2014 this QuarkXPress 4.0-4.1 document is damaged, and no boxes "
                       "or text could be recovered from it (0 page(s) could be read). No IDML "
                       "file was written: no page geometry survived in this document, so there "
                       "was no layout to rebuild. What is listed above is what could be "
                       "recovered. Your original file is exactly as it was \u2014 nothing has "
                       "been changed."));
      // Damage adds notes to the usual ones. Only the number is compared, so their wording is not
      // fixed by this test.
      EXPECT_GT(string_list(e.at("limitations")).size(), kPlainLayoutLimitations.size());
    }
  }
}

}  // namespace
}  // namespace tvtest
