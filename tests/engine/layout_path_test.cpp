// From a decoded document to outputs and report.

#include "engine/layout_path.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <iostream>

#include "engine/layout_summary.h"
#include "engine/output_writes.h"
#include "engine/temp_folder.h"
#include "qxp/layout/colours.h"
#include "support/scan_files.h"

namespace tarnvale {
namespace {

namespace fs = std::filesystem;
using qxp::layout::LayoutDocument;
using qxp::layout::ObjectGeom;
using qxp::layout::ObjectKind;
using qxp::layout::PageGeom;
using qxp::layout::RecoveredStory;
using tvtest::TempFolder;

// The box is given as top, left, bottom, right, the order used for page boxes too.
ObjectGeom item(ObjectKind kind, qxp::layout::Rect bbox, double rotation = 0) {
  ObjectGeom o;
  o.kind = kind;
  o.bbox = bbox;
  o.shape = "rectangle";
  o.rotation = rotation;
  return o;
}

// A 4.x document: one master page with a box, two body pages.
LayoutDocument sample_document(std::size_t picture_bytes = 40) {
  LayoutDocument doc;
  doc.header.version = {qxp::QxpVersion::kV4};
  doc.header.raw_version = 0x41;
  doc.header.big_endian = true;
  doc.fonts = {{2, "Helvetica"}, {3, "Times"}};
  // Default swatches do not count as recovered colours: the export test below expects "0 colour
  // swatch(es)" with this list in place.
  doc.colours = qxp::layout::default_swatches();

  PageGeom master;
  master.is_master = true;
  master.page_boxes = {{0, 0, 792, 612}};
  // The box and its 45 degree turn are here to show that nothing on a master page reaches the page
  // list, the totals or the rotation count.
  master.objects = {item(ObjectKind::TextBox, {10, 10, 50, 50}, 45)};

  PageGeom one;
  one.page_boxes = {{0, 0, 792, 612}};
  ObjectGeom text = item(ObjectKind::TextBox, {36, 36, 100, 300});
  // Matches the story_id given to the story below, and comes back as the last field of this box's
  // summary.
  text.story = 12;
  text.columns = 1;
  ObjectGeom pic = item(ObjectKind::PictureBox, {200, 50, 400, 250}, -0.02);
  pic.picture_block = 40;
  // The size is a parameter so that a test can make the picture outgrow a file-size limit while
  // the text stays small.
  pic.picture = qxp::layout::PictureData{std::vector<std::uint8_t>(picture_bytes, 0x42), "bmp"};
  // A picture box without picture data: it counts as a box but yields no file.
  ObjectGeom empty_pic = item(ObjectKind::PictureBox, {420, 50, 500, 250});
  ObjectGeom line = item(ObjectKind::Line, {600, 36, 601, 576}, 0.01);
  // Its box is never set, so it cannot be placed on a page, yet its rotation still counts.
  ObjectGeom no_box;
  no_box.kind = ObjectKind::EmptyBox;
  no_box.shape = "bezier box";
  no_box.rotation = 30;
  one.objects = {text, pic, empty_pic, line, no_box};

  PageGeom two;
  // This page starts at x 612, as the right half of a spread would, so item positions differ from
  // page positions and a missing subtraction would show.
  two.page_boxes = {{0, 612, 792, 1224}};
  ObjectGeom path = item(ObjectKind::TextPath, {100, 700, 120, 900});
  path.shape = "line";
  // A group is listed among the page's objects but adds to none of the text, picture or line
  // totals.
  ObjectGeom group = item(ObjectKind::Group, {10, 620, 20, 630});
  two.objects = {path, group};

  doc.pages = {master, one, two};
  RecoveredStory story;
  story.story_id = 12;
  // Two segments make one text without a separator: 5 and 7 characters give 12. The accented
  // letter takes two bytes in UTF-8 but counts once, so a count of bytes would give 13.
  story.segments = {{"Caf\u00E9 ", std::nullopt, std::nullopt},
                    {"au lait", std::nullopt, std::nullopt}};
  doc.stories = {story};
  return doc;
}

TEST(LayoutPath, ExportWritesTextRtfPicturesThenIdml) {
  TempFolder tmp;
  const LayoutDocument doc = sample_document();
  // No input file exists on disk; the path serves for naming. The empty third argument stands
  // where the file's bytes go, and false asks for the full export rather than the preview.
  const FileReport r = recover_layout(tmp / "My doc.qxd", tmp / "out", {}, false, doc);
  ASSERT_EQ(r.status, FileStatus::recovered) << r.integrity_note;
  // The space in the file name becomes an underscore, in the folder's name as well as in those of
  // the files.
  const fs::path folder = tmp / "out" / "My_doc";
  // Stops the test on a wrong count, since the outputs are indexed next. Their order is the order
  // of writing.
  ASSERT_EQ(r.outputs.size(), 4u);
  EXPECT_EQ(r.outputs[0], folder / "My_doc.txt");
  EXPECT_EQ(r.outputs[1], folder / "My_doc.rtf");
  EXPECT_EQ(r.outputs[2].extension(), ".bmp");
  EXPECT_EQ(r.outputs[3], folder / "My_doc.idml");
  EXPECT_EQ(tvtest::read_file(r.outputs[0]), "Caf\u00E9 au lait");

  EXPECT_EQ(r.version, "4.0-4.1");
  // Three page records, less the master page.
  EXPECT_EQ(r.pages_recovered, 2u);
  EXPECT_EQ(r.stories_recovered, 1u);
  EXPECT_EQ(r.characters_recovered, 12u);
  EXPECT_EQ(r.text_boxes_recovered, 2u);  // the text path counts as a text box
  EXPECT_EQ(r.picture_boxes_recovered, 2u);
  EXPECT_EQ(r.lines_recovered, 1u);
  EXPECT_EQ(r.linked_images_found, 1u);
  EXPECT_EQ(r.linked_images_missing, 1u);
  EXPECT_EQ(r.fonts_noted, (std::vector<std::string>{"Helvetica", "Times"}));

  ASSERT_EQ(r.pages.size(), 2u);
  // Right edge less left edge. Both pages are 612 wide, though the second runs from 612 to 1224.
  EXPECT_EQ(r.pages[0].width, 612);
  EXPECT_EQ(r.pages[0].height, 792);
  ASSERT_EQ(r.pages[0].objects.size(), 4u);  // the item without a box is not listed
  // From the box {36, 36, 100, 300}: width 300 - 36 = 264 and height 100 - 36 = 64. The last value
  // is the story's id.
  EXPECT_EQ(r.pages[0].objects[0], (ObjectSummary{"text box", 36, 36, 264, 64, 12}));
  ASSERT_EQ(r.pages[1].objects.size(), 2u);
  // Relative to the second page's own corner: x is 700 - 612 = 88, y stays 100, and the size is
  // 200 by 20.
  EXPECT_EQ(r.pages[1].objects[0], (ObjectSummary{"text path", 88, 100, 200, 20, std::nullopt}));
  EXPECT_EQ(r.pages[1].objects[1].kind, "group");

  EXPECT_EQ(r.integrity_note,
            "Recovered 2 page(s) with their layout geometry from your QuarkXPress 4.0-4.1 "
            "document: 2 text box(es), 2 picture box(es), and 1 line(s), plus 1 text story (12 "
            "characters), 2 font(s), and 0 colour swatch(es). The layout has been rebuilt as an "
            "IDML file you can open in Adobe InDesign. Your original file is exactly as it was — "
            "nothing has been changed.");
  // Six sentences appear even for a document with no body page; the picture and rotation sentences
  // follow them here, at indexes 6 and 7.
  ASSERT_EQ(r.limitations.size(), 8u);
  EXPECT_EQ(r.limitations[6],
            "1 of 2 picture box(es) carry embedded image data; 1 image(s) were extracted to real "
            "files next to the IDML and linked into their picture boxes. Any picture whose payload "
            "could not be faithfully identified is catalogued as present-but-not-extracted, never "
            "guessed or mislabelled.");
  // -0.02 and 30 degrees count; 0.01 and the master page's 45 do not.
  EXPECT_EQ(r.limitations[7],
            "2 object(s) are rotated in the original layout; their rotation is applied in the "
            "IDML via an item transform so they open rotated in InDesign.");
}

// A preview still saves embedded pictures, so its closing text has two forms, depending on whether
// a picture was written. Both are checked here.
TEST(LayoutPath, PreviewWritesOnlyThePictures) {
  TempFolder tmp;
  const FileReport r = recover_layout(tmp / "a.qxd", tmp / "out", {}, true, sample_document());
  ASSERT_EQ(r.outputs.size(), 1u);
  EXPECT_EQ(r.outputs[0].extension(), ".bmp");
  // Looks at the folder itself, so a file written but not reported would be noticed.
  EXPECT_EQ(tvtest::names_in(tmp / "out" / "a").size(), 1u);
  EXPECT_NE(r.integrity_note.find(
                "This is the preview: the embedded picture(s) were saved so you can see them, but "
                "no IDML, RTF or text file has been written yet."),
            std::string::npos);

  LayoutDocument no_pictures = sample_document();
  // Removes the one picture box that holds data. The empty picture box stays, which shows that a
  // box alone is not enough to count as a saved picture.
  no_pictures.pages[1].objects.erase(no_pictures.pages[1].objects.begin() + 1);
  const FileReport r2 = recover_layout(tmp / "b.qxd", tmp / "out", {}, true, no_pictures);
  EXPECT_TRUE(r2.outputs.empty());
  // The folder is made even when the preview has nothing to put in it, and it stays because the
  // run did not fail.
  EXPECT_TRUE(fs::is_directory(tmp / "out" / "b"));
  EXPECT_NE(r2.integrity_note.find("This is the preview, so no files have been written yet — no "
                                   "IDML, RTF or text file."),
            std::string::npos);
}

TEST(LayoutPath, EmptyAndMasterOnlyDocuments) {
  TempFolder tmp;
  LayoutDocument doc = sample_document();
  doc.stories.clear();
  // The braces copy the page before the vector is replaced, so taking the element from the same
  // vector works.
  doc.pages = {doc.pages[0]};  // the master page only
  const FileReport r = recover_layout(tmp / "m.qxd", tmp / "out", {}, false, doc);
  // Reading the document succeeded, so this is a status of its own and not a failure, although no
  // file comes of it.
  EXPECT_EQ(r.status, FileStatus::recovered_empty);
  EXPECT_EQ(r.pages_recovered, 0u);
  EXPECT_EQ(r.limitations.size(), 6u);  // no picture or rotation sentence from a master page
  EXPECT_EQ(r.integrity_note,
            "Good news — I could open this QuarkXPress 4.0-4.1 document and read its setup and "
            "page geometry (0 page(s)), but its pages don't contain any boxes or text to "
            "recover. No IDML file was written: no page geometry survived in this document, so "
            "there was no layout to rebuild. What is listed above is what could be recovered. "
            "Your original file is exactly as it was — nothing has been changed.");
}

// A document that gave nothing is called damaged when the reader noted
// damage, stopped at an item when it noted only that, and empty otherwise;
// the IDML sentence follows.
TEST(LayoutPath, NothingRecoveredFromADamagedDocument) {
  // The two notes stand for the two reasons a page can come out empty: damaged records, and an
  // intact record of a kind that is not decoded. The opening sentence of the report depends on
  // which of them is present.
  const std::string damage = "Page 1: object records ended early; 0 of 5 objects were recovered.";
  const std::string undecoded =
      "Page 1: object 1 of 1 uses object record with shape code 9, which this build cannot "
      "decode yet. That object and the ones after it on this page were catalogued rather than "
      "guessed.";
  const std::string stopped =
      "Sorry — I could open this QuarkXPress 4.0-4.1 document and read its setup and page "
      "geometry (1 page(s)), but no boxes or text could be recovered from it: it holds an item of "
      "a kind this build cannot decode yet, and nothing after that item was read. ";
  const std::string sorry =
      "Sorry — this QuarkXPress 4.0-4.1 document is damaged, and no boxes or "
      "text could be recovered from it (";
  const std::string good =
      "Good news — I could open this QuarkXPress 4.0-4.1 document and read "
      "its setup and page geometry (";
  const std::string no_geometry =
      "No IDML file was written: no page geometry survived in this document, so there was no "
      "layout to rebuild. What is listed above is what could be recovered. ";
  const std::string page_sizes =
      "The page sizes have still been written to an IDML file you can open in Adobe InDesign; "
      "its pages are empty, because ";
  struct Case {
    const char* name;
    bool body_page;  // else the master page only
    bool damaged;
    bool preview;
    std::string note;        // before the closing sentence
    // Has a default, so rows that do not need it can leave it out.
    bool undecoded = false;  // a note on an item not decoded comes first
  };
  // The opening follows from the notes, with damage outranking an item not decoded when both are
  // present. The middle follows from what is written: nothing without a body page, an IDML of
  // empty pages with one, and the preview text in place of either when a preview is asked for.
  const Case cases[] = {
      {"master page only, damaged", false, true, false,
       sorry + "0 page(s) could be read). " + no_geometry},
      {"empty page, damaged", true, true, false,
       sorry + "1 page(s) could be read). " + page_sizes + "nothing on them could be recovered. "},
      {"empty page, damaged, preview", true, true, true,
       sorry + "1 page(s) could be read). This is the preview, so no files have been written yet "
               "— no IDML, RTF or text file. "},
      {"empty page", true, false, false,
       good + "1 page(s)), but its pages don't contain any boxes or text to recover. " +
           page_sizes + "the document's were. "},
      {"stopped at an item not decoded", true, false, false,
       stopped + page_sizes + "nothing on them could be recovered. ", true},
      {"stopped at an item not decoded, preview", true, false, true,
       stopped + "This is the preview, so no files have been written yet — no IDML, RTF or text "
                 "file. ",
       true},
      {"stopped at an item not decoded, and damaged after it", true, true, false,
       sorry + "1 page(s) could be read). " + page_sizes + "nothing on them could be recovered. ",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    LayoutDocument doc = sample_document();
    doc.stories.clear();
    // Done before the resize, while the first body page is sure to exist, so that both lengths can
    // share the code. Two pages keep the master and an emptied body page; one keeps the master
    // only.
    doc.pages[1].objects.clear();
    doc.pages.resize(c.body_page ? 2 : 1);
    if (c.undecoded) {
      doc.notes.push_back(undecoded);
      // Says how many of the notes are about items not decoded, so that they are not taken for
      // damage. In the last row there are two notes and this count is 1, and both flags of the
      // report must be set.
      doc.undecoded_notes = 1;
    }
    if (c.damaged) doc.notes.push_back(damage);
    const FileReport r = recover_layout(tmp / "e.qxd", tmp / "out", {}, c.preview, doc);
    EXPECT_EQ(r.status, FileStatus::recovered_empty);
    EXPECT_EQ(r.damage_noted, c.damaged);
    EXPECT_EQ(r.undecoded_noted, c.undecoded);
    EXPECT_EQ(r.integrity_note,
              c.note + "Your original file is exactly as it was — nothing has been changed.");
    // Takes as many sentences from the end as there are notes: the reader's notes close the list
    // of limitations, word for word and in their order.
    const std::vector<std::string> noted(
        r.limitations.end() - static_cast<std::ptrdiff_t>(doc.notes.size()), r.limitations.end());
    EXPECT_EQ(noted, doc.notes);
  }
}

// Removing the page boxes but keeping the items gives a document that has content and no page
// size. The package is declined, yet the status stays recovered because the items were still read
// and listed.
TEST(LayoutPath, DeclinedPackageAndPageWithoutBox) {
  TempFolder tmp;
  LayoutDocument doc = sample_document();
  doc.stories.clear();
  for (auto& page : doc.pages) page.page_boxes.clear();
  const FileReport r = recover_layout(tmp / "d.qxd", tmp / "out", {}, false, doc);
  EXPECT_EQ(r.status, FileStatus::recovered);
  EXPECT_EQ(r.pages[0].width, 0);
  EXPECT_EQ(r.pages[0].objects[0].x, 36);  // relative to (0, 0)
  EXPECT_NE(r.integrity_note.find("No IDML file was written: this document's page records did "
                                  "not give a page size, which an IDML needs."),
            std::string::npos);
  // With its page boxes in place the same document reports one extracted image in this sentence;
  // without a package the number is 0.
  EXPECT_NE(r.limitations[6].find("; 0 image(s) were extracted"), std::string::npos);
}

// Each page box is a page of its own; an item goes to the box whose span
// (left edge in, right edge out) holds its horizontal centre, else to the
// nearest box, the earlier one on a tie.
TEST(LayoutPath, EachPageBoxIsAPageOfItsOwn) {
  PageGeom spread;
  // The first box spans 0 to 100 across and starts at the top; the second spans 200 to 300 and
  // starts 10 lower. The gap between them and the different tops let the rows below tell the boxes
  // apart.
  spread.page_boxes = {{0, 0, 100, 100}, {10, 200, 110, 300}};
  struct Case {
    double left, right;  // of the item
    std::size_t page;
    double x;
  };
  // For {130, 180} the centre is 155, which is 55 past the first box and 45 short of the second,
  // so it goes to the second, at x 130 - 200 = -70. For {120, 180} the centre 150 is 50 from both.
  // Items are not cut to the page, so x may be negative.
  const Case cases[] = {
      {10, 50, 0, 10},     // inside the first
      {180, 220, 1, -20},  // centre on the second's left edge
      {80, 120, 0, 80},    // centre on the first's right edge: nearer to it
      {120, 180, 0, 120},  // between the two, as near to each: the first
      {130, 180, 1, -70},  // between the two, nearer the second
      {300, 420, 1, 100},  // right of both
      {-90, -10, 0, -90},  // left of both
  };
  for (const Case& c : cases)
    spread.objects.push_back(item(ObjectKind::EmptyBox, {20, c.left, 30, c.right}));
  ObjectGeom no_box;
  // An item without a box goes in after the first case, so that skipping it must not disturb the
  // items that follow.
  spread.objects.insert(spread.objects.begin() + 1, no_box);

  const std::vector<PageSummary> pages = summarize_pages(spread);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].width, 100);
  EXPECT_EQ(pages[1].height, 100);
  // One position per page. The cases are in the order of the items, so taking the next object of
  // the expected page each time also checks that order is kept within a page.
  std::size_t seen[2] = {0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    ASSERT_LT(seen[c.page], pages[c.page].objects.size());
    const ObjectSummary& o = pages[c.page].objects[seen[c.page]++];
    EXPECT_EQ(o.x, c.x);
    // The items' top is 20 and the second box starts at 10, which leaves 10 there.
    EXPECT_EQ(o.y, c.page == 0 ? 20 : 10);
    EXPECT_EQ(o.width, c.right - c.left);
  }
  // Each page's list must be used up, or an object was listed that no case accounts for.
  EXPECT_EQ(seen[0], pages[0].objects.size());
  EXPECT_EQ(seen[1], pages[1].objects.size());

  // Without a box: one page of size 0, items from (0, 0).
  spread.page_boxes.clear();
  const std::vector<PageSummary> bare = summarize_pages(spread);
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].width, 0);
  ASSERT_EQ(bare[0].objects.size(), std::size(cases));
  // The second case keeps its left edge of 180 unchanged. It is at index 1 because the item
  // without a box, which lies before it in the input, is not listed.
  EXPECT_EQ(bare[0].objects[1].x, 180);

  // Every box counts as a page, and the note says so.
  TempFolder tmp;
  LayoutDocument doc = sample_document();
  // The second body page becomes a spread with boxes from 0 to 612 and from 612 to 1224. Its two
  // items have centres at 800 and 625, so both stay on the right-hand page and the new left-hand
  // one is empty.
  doc.pages[2].page_boxes.insert(doc.pages[2].page_boxes.begin(), {0, 0, 792, 612});
  doc.pages[0].page_boxes.push_back({0, 612, 792, 1224});  // a master spread counts no page
  const FileReport r = recover_layout(tmp / "f.qxd", tmp / "out", {}, false, doc);
  EXPECT_EQ(r.pages_recovered, 3u);
  ASSERT_EQ(r.pages.size(), 3u);
  EXPECT_TRUE(r.pages[1].objects.empty());
  // Same values as before the box was added, since the position is taken from the item's own page
  // and not from the start of the spread.
  EXPECT_EQ(r.pages[2].objects.at(0), (ObjectSummary{"text path", 88, 100, 200, 20, std::nullopt}));
  EXPECT_EQ(r.integrity_note.rfind("Recovered 3 page(s) with their layout geometry", 0), 0u);
}

// A crafted document with more pages than a plain ZIP archive has entries
// for: its package is refused, and the report says so rather than blaming
// the page size.
TEST(LayoutPath, PackageOverTheArchiveLimitsIsNamedAsSuch) {
  TempFolder tmp;
  LayoutDocument doc = sample_document();
  PageGeom blank;
  blank.page_boxes = {{0, 0, 792, 612}};
  // Adds blank pages after the three there already, so the text and the picture of the sample are
  // still in the document.
  doc.pages.resize(65600, blank);
  // Moved because of its size; doc must not be read after this call.
  const FileReport r = recover_layout(tmp / "z.qxd", tmp / "out", {}, false, std::move(doc));
  EXPECT_EQ(r.status, FileStatus::recovered);
  // The picture is not left in the folder either, although the document still holds one: only the
  // text exports remain.
  EXPECT_EQ(tvtest::names_in(tmp / "out" / "z"), (std::vector<std::string>{"z.rtf", "z.txt"}));
  EXPECT_NE(r.integrity_note.find(
                "No IDML file was written: the package would have exceeded what a ZIP archive "
                "can hold (65,535 parts or 4 GiB), which only a damaged or crafted document "
                "needs. The text is still in the plain-text and RTF exports. Your original file "
                "is exactly as it was"),
            std::string::npos)
      << r.integrity_note;
}

// A 255-byte file name: every output is written, twice over, and every name
// on the way fits the file system's 255 bytes.
TEST(LayoutPath, LongFileNameIsExportedWhole) {
  TempFolder tmp;
  // 251 letters and the four characters of ".qxd" make 255.
  const fs::path input = tmp / (std::string(251, 'L') + ".qxd");
  // The base name is cut shorter than the input's, which leaves room for the longest additions: "
  // (2)" on a folder, "-img1.bmp" on a picture.
  const std::string base(kMaxBaseNameBytes, 'L');
  // Both rounds share one output folder. The second finds the first one's folder taken and must
  // move to the name with " (2)", while the files inside keep the plain base name.
  for (const std::string& folder : {base, base + " (2)"}) {
    SCOPED_TRACE(folder);
    const FileReport r = recover_layout(input, tmp / "out", {}, false, sample_document());
    ASSERT_EQ(r.status, FileStatus::recovered) << r.integrity_note;
    EXPECT_EQ(r.outputs, (std::vector<fs::path>{
                             tmp / "out" / folder / (base + ".txt"),
                             tmp / "out" / folder / (base + ".rtf"),
                             tmp / "out" / folder / (base + "-img1.bmp"),
                             tmp / "out" / folder / (base + ".idml"),
                         }));
    for (const fs::path& path : r.outputs) EXPECT_TRUE(fs::is_regular_file(path)) << path;
    // The package links the picture by the name it was written under.
    EXPECT_NE(tvtest::read_file(r.outputs[3]).find("file:" + base + "-img1.bmp"),
              std::string::npos);
  }
}

TEST(LayoutPath, EmptyStoriesStillCountTheirSeparators) {
  TempFolder tmp;
  LayoutDocument doc = sample_document();
  // Two stories without segments, so the exported text consists of the separator alone.
  doc.stories = {RecoveredStory{{}, 1}, RecoveredStory{{}, 2}};
  const FileReport r = recover_layout(tmp / "e.qxd", tmp / "out", {}, false, doc);
  EXPECT_EQ(r.stories_recovered, 2u);
  // One separator of two line feeds stands between the stories, and it is part of the count.
  EXPECT_EQ(r.characters_recovered, 2u);
  EXPECT_EQ(tvtest::read_file(r.outputs.at(0)), "\n\n");
  EXPECT_NE(r.integrity_note.find("2 text stories (2 characters)"), std::string::npos);
}

// The scan needs three things together: no decoded stories, a note of damage, and the file's bytes
// to search. The bytes come from a separate test document, so text found in the output can only
// have come from the scan.
TEST(LayoutPath, DamagedDocumentFallsBackToTheScanForItsText) {
  tvtest::ScanDocModel model;
  model.stories = {"The first story has more than twenty letters.",
                   "A second story, also long enough to count."};
  const auto file = tvtest::scan_document(model).bytes;
  TempFolder tmp;
  LayoutDocument doc = sample_document();
  doc.stories.clear();
  doc.notes = {"Page records ended early: 1 of 3 page records, master pages included, were read."};
  // Here the bytes matter, unlike in the tests that pass an empty list for them.
  const FileReport r = recover_layout(tmp / "s.qxd", tmp / "out", file, false, doc);
  EXPECT_EQ(r.stories_recovered, 2u);
  EXPECT_EQ(tvtest::read_file(r.outputs.at(0)), model.stories[0] + "\n\n" + model.stories[1]);
  // The eight usual sentences, then the one about the scan, then the reader's note.
  ASSERT_EQ(r.limitations.size(), 10u);
  EXPECT_EQ(r.limitations[8],
            "The page records were damaged, so this text was recovered by a conservative scan; "
            "which box it belonged to could not be determined.");
  EXPECT_EQ(r.limitations[9], doc.notes[0]);
}

// In a child process: a size limit lets the text and RTF through and stops
// the picture, so the IDML must not follow.
int export_with_failing_picture(const fs::path& folder) {
  // Exceeding the size limit raises this signal, which would end the process. Ignored, it lets the
  // write fail with an error that the export can report.
  std::signal(SIGXFSZ, SIG_IGN);
  // Sits between the small text files and the picture of 40000 bytes. The hard limit is lowered as
  // well, and an ordinary process cannot raise it again, which is why this must not run in the
  // test process itself.
  const rlimit limit{20000, 20000};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const FileReport r =
      recover_layout(folder / "p.qxd", folder / "out", {}, false, sample_document(40000));
  // The two files already saved stay in the report, but the recovered pages are cleared, so that a
  // failed save does not read as a recovery.
  bool ok = r.status == FileStatus::io_error && r.outputs.size() == 2 &&
            r.outputs[1].extension() == ".rtf" && r.pages_recovered == 0 && r.pages.empty() &&
            r.integrity_note.rfind(
                "Sorry — I read your document fine, but I couldn't save the "
                "recovered files to disk (",
                0) == 0;
  // Searches the folder too, since an IDML could be on disk without being reported.
  for (const auto& name : tvtest::names_in(folder / "out" / "p")) {
    if (name.ends_with(".idml")) ok = false;
  }
  // The parent sees only the exit code, so the reason for a failure goes to the error stream.
  if (!ok) std::cerr << r.integrity_note << "\n";
  return ok ? 0 : 1;
}

TEST(LayoutPathDeathTest, FailedPictureStopsTheIdml) {
  TempFolder tmp;
  // The call runs in the child that the death test starts, so the limit ends with it. _Exit skips
  // exit handlers and static destructors there; the parent removes the temporary folder.
  EXPECT_EXIT(std::_Exit(export_with_failing_picture(tmp.path())), ::testing::ExitedWithCode(0),
              "");
}

// In a child process: a file-size limit of one byte stops the first write.
// The document's folder, made for it, goes again; a folder that was there
// before (the process-id name is used without testing) stays.
int export_with_nothing_written(const fs::path& folder) {
  std::signal(SIGXFSZ, SIG_IGN);
  // Making folders is not subject to this limit, so the setup below still works.
  const rlimit limit{1, 1};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  // Read in this process, the one that also runs the export, so that it matches the name the
  // export falls back on.
  const std::string pid = std::to_string(::getpid());
  fs::create_directories(folder / "out" / "old");
  // Takes all the numbered names from 2 to 999, which leaves "old.qxd" only the name with the
  // process id.
  for (int n = 2; n <= 999; ++n)
    fs::create_directory(folder / "out" / ("old (" + std::to_string(n) + ")"));
  // If the process id is itself between 2 and 999 the folder exists already, and create_directory
  // then simply returns false.
  fs::create_directory(folder / "out" / ("old (" + pid + ")"));

  bool ok = true;
  for (const char* name : {"new.qxd", "old.qxd"}) {
    // The first write differs: text in the full export, a picture in the preview. Both must clean
    // up in the same way.
    for (bool preview : {false, true}) {
      const FileReport r =
          recover_layout(folder / name, folder / "out", {}, preview, sample_document());
      if (r.status != FileStatus::io_error || !r.outputs.empty()) {
        std::cerr << name << ": " << r.integrity_note << "\n";
        ok = false;
      }
    }
  }
  // Checked after both runs, so it covers the full export and the preview.
  if (fs::exists(folder / "out" / "new")) {
    std::cerr << "the new document's empty folder was left\n";
    ok = false;
  }
  // The export used this folder without having made it, so a failed run may not remove it, even
  // though it is empty.
  if (!fs::is_directory(folder / "out" / ("old (" + pid + ")"))) {
    std::cerr << "a folder from before was removed\n";
    ok = false;
  }
  return ok ? 0 : 1;
}

TEST(LayoutPathDeathTest, DocumentWithNothingWrittenLeavesNoFolderOfItsOwn) {
  TempFolder tmp;
  // Exit code 0 means that all checks in the child held; its messages show up in the output of a
  // failing test.
  EXPECT_EXIT(std::_Exit(export_with_nothing_written(tmp.path())), ::testing::ExitedWithCode(0),
              "");
}

}  // namespace
}  // namespace tarnvale
