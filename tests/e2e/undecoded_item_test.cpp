// A document whose reading stopped at an item of a kind this build cannot
// decode is intact: a headless run says so, and never calls it damaged.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_files.h"
#include "e2e/process.h"
#include "engine/temp_folder.h"
#include "support/doc_v3.h"
#include "support/doc_v4.h"
#include "support/tools.h"

namespace tvtest {
namespace {

namespace fs = std::filesystem;

const std::string kNotDecodedTail =
    ", which this build cannot decode yet. That object and the ones after it on this page were "
    "catalogued rather than guessed.";

// A 4.x page holding one picture box shaped as an orthogonal line.
ByteVec picture_on_a_line_v4() {
  DocModelV4 m;
  DocPageV4 page;
  page.head.boxes = {{0, 0, 792, 612}};
  ObjectModelV4 box;
  box.content_type = kPicture;
  box.shape = kOrthogonalLine;
  box.bbox = {36, 36, 300, 300};
  page.objects = {{box, {}, {}}};
  m.pages = {page};
  return write_doc_v4(m).file;
}

// A 3.3 document: an empty master page, then one page holding an object of
// shape code 9, or the master holding it instead.
ByteVec shape_code_9_v33(bool on_master) {
  DocModelV3 d;
  d.version_word = 0x3F;
  d.master_pages = 1;
  ObjectModelV3 box;
  box.kind = KindV3::kTextBox;
  box.shape_code = 9;
  PageModelV3 master;
  PageModelV3 page;
  (on_master ? master : page).objects = {box};
  d.pages = {master, page};
  return write_doc_v3(d).bytes;
}

TEST(UndecodedItem, IsNotCalledDamage) {
  const std::string recovered_nothing =
      " document and read its setup and page geometry (1 page(s)), but no boxes or text could be "
      "recovered from it: it holds an item of a kind this build cannot decode yet, and nothing "
      "after that item was read. The page sizes have still been written to an IDML file you can "
      "open in Adobe InDesign; its pages are empty, because nothing on them could be recovered. "
      "Your original file is exactly as it was \u2014 nothing has been changed.";
  struct Case {
    const char* name;
    ByteVec bytes;
    int code;
    std::string err;
    std::string note;
    std::string limitation;  // the last one
  };
  const Case cases[] = {
      {"4.x picture box on an orthogonal line", picture_on_a_line_v4(), 0, "",
       "Sorry \u2014 I could open this QuarkXPress 4.0-4.1" + recovered_nothing,
       "Page 1: object 1 of 1 uses picture object with shape orthogonal line" + kNotDecodedTail},
      {"3.3 object of shape code 9", shape_code_9_v33(false), 0, "",
       "Sorry \u2014 I could open this QuarkXPress 3.3" + recovered_nothing,
       "Page 1: object 1 of 1 uses object record with shape code 9" + kNotDecodedTail},
      // The walk stops on the master, so no page is read and nothing written.
      {"3.3 master page holding it", shape_code_9_v33(true), 3,
       "No files were exported: the document was identified, but this version cannot recover its "
       "contents yet. See the report for details.\n",
       "Sorry \u2014 I could open this QuarkXPress 3.3 document and read its setup and page "
       "geometry (0 page(s)), but no boxes or text could be recovered from it: it holds an item "
       "of a kind this build cannot decode yet, and nothing after that item was read. No IDML "
       "file was written: no page geometry survived in this document, so there was no layout to "
       "rebuild. What is listed above is what could be recovered. Your original file is exactly "
       "as it was \u2014 nothing has been changed.",
       "Master page 1: object 1 of 1 uses object record with shape code 9" + kNotDecodedTail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    write_file(tmp / "item.qxd", c.bytes);
    const ProcessResult r = run_gui(
        {"--delvik-run", "--input", "item.qxd", "--report", "r.json", "--export-dir", "out"},
        {tmp.path(), {}});
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.err, c.err);
    const auto entries = report_entries(read_file(tmp / "r.json"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].at("status"), quoted("recovered_empty"));
    EXPECT_EQ(entries[0].at("integrity_note"), quoted(c.note));
    std::vector<std::string> limitations = kPlainLayoutLimitations;
    limitations.push_back(c.limitation);
    EXPECT_EQ(string_list(entries[0].at("limitations")), limitations);
  }
}

}  // namespace
}  // namespace tvtest
