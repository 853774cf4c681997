// Facing-pages documents made by the test-document writer, 3.3 and 4.x in
// both byte orders, from the file's bytes to the report and the IDML
// package: every page box is a page, counted, listed and laid out.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/process_file.h"
#include "engine/temp_folder.h"
#include "qxp/layout/parse_layout.h"
#include "support/facing_docs.h"
#include "support/zip_reader.h"

namespace tarnvale {
namespace {

namespace fs = std::filesystem;
using tvtest::ByteVec;

struct FacingDoc {
  const char* name;
  // The whole document in memory; nothing is read from disk to get it.
  ByteVec bytes;
  // The version text the report must show, which is the same for both byte orders.
  const char* version;
};

// The four documents are checked against one set of expected items, so a difference between
// formats or byte orders shows up as a failure of the named row.
std::vector<FacingDoc> facing_docs() {
  return {
      {"3.3 Mac", tvtest::write_doc_v3(tvtest::facing_doc_v3(true)).bytes, "3.3"},
      {"3.3 Windows", tvtest::write_doc_v3(tvtest::facing_doc_v3(false)).bytes, "3.3"},
      {"4.x Mac", tvtest::write_doc_v4(tvtest::facing_doc_v4(true)).file, "4.0-4.1"},
      {"4.x Windows", tvtest::write_doc_v4(tvtest::facing_doc_v4(false)).file, "4.0-4.1"},
  };
}

std::vector<double> numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> out;
  for (double v; in >> v;) out.push_back(v);
  return out;
}

std::string attribute(const std::string& line, const std::string& name) {
  std::smatch m;
  // The leading space keeps a short name from matching the tail of a longer one: "Name" must not
  // be found inside "FullName". The name goes into the pattern unescaped, so it may hold no regex
  // characters.
  if (!std::regex_search(line, m, std::regex(" " + name + "=\"([^\"]*)\""))) return "<none>";
  return m[1];
}

// A page of a spread in spread coordinates.
struct SpreadPage {
  std::string name;
  double left, top, right, bottom;
};

// Each item's centre, taken from its path's extent through its transform,
// lies on a page of its spread; gives the name of that page per item, in
// the part's order.
std::vector<std::string> pages_of_items(const std::string& spread) {
  // Filled as the lines are read, so the Page lines of a spread have to come before its items; an
  // item is tested only against the pages seen so far.
  std::vector<SpreadPage> pages;
  std::vector<std::string> on;
  std::istringstream lines(spread);
  // Works line by line instead of parsing XML. It counts on one element per line, with its tag at
  // the very start and all its anchors on that same line.
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("<Page ", 0) == 0) {
      const auto bounds = numbers(attribute(line, "GeometricBounds"));
      const auto t = numbers(attribute(line, "ItemTransform"));
      // The ASSERT macros need a function returning void, so a bad count is reported with EXPECT
      // and the function then leaves by hand. The empty list also fails the caller's comparison.
      EXPECT_EQ(bounds.size(), 4u);
      EXPECT_EQ(t.size(), 6u);
      if (bounds.size() != 4 || t.size() != 6) return {};
      // GeometricBounds runs top, left, bottom, right, and only the shift of the page's transform
      // is used. Bounds "0 0 792 612" shifted by (0, -396) give left 0, top -396, right 612,
      // bottom 396.
      pages.push_back({attribute(line, "Name"), t[4] + bounds[1], t[5] + bounds[0],
                       t[4] + bounds[3], t[5] + bounds[2]});
      continue;
    }
    // The Spread element is left out by its tag, since a transform of its own would make it look
    // like an item.
    if (line.find(" ItemTransform=") == std::string::npos || line.rfind("<Spread ", 0) == 0) {
      continue;
    }
    // Start values beyond real coordinates, so the first anchor replaces all four.
    double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
    // The backslash before the last quote keeps the raw string from ending early at a bracket
    // followed by a quote; to the regex it is still a plain quote. Static, so it is built once
    // rather than per item.
    static const std::regex anchor(R"(Anchor="([^"]*)\")");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), anchor);
         it != std::sregex_iterator(); ++it) {
      // at() throws when an anchor has fewer than two numbers, and the test framework reports that
      // as a failure.
      const auto xy = numbers((*it)[1]);
      min_x = std::min(min_x, xy.at(0));
      max_x = std::max(max_x, xy.at(0));
      min_y = std::min(min_y, xy.at(1));
      max_y = std::max(max_y, xy.at(1));
    }
    const auto t = numbers(attribute(line, "ItemTransform"));
    const double cx = (min_x + max_x) / 2;
    const double cy = (min_y + max_y) / 2;
    // The six numbers a b c d tx ty map a point to (a*x + c*y + tx, b*x + d*y + ty). With "0 1 -1
    // 0 5 6" the centre (2, 3) lands on (2, 8).
    const double x = t.at(0) * cx + t.at(2) * cy + t.at(4);
    const double y = t.at(1) * cx + t.at(3) * cy + t.at(5);
    std::string page = "<off every page>";
    for (const SpreadPage& p : pages) {
      // Edges count as inside and the search goes on after a hit, so a centre on an edge shared by
      // two pages gets the later page.
      if (x >= p.left && x <= p.right && y >= p.top && y <= p.bottom) page = p.name;
    }
    on.push_back(page);
  }
  return on;
}

TEST(FacingPages, EveryPageBoxIsCountedListedAndLaidOut) {
  const auto expected = tvtest::facing_items();
  for (const FacingDoc& doc : facing_docs()) {
    SCOPED_TRACE(doc.name);

    // Both walks keep both boxes of a spread.
    const auto layout = qxp::layout::parse_layout(doc.bytes);
    ASSERT_TRUE(layout.ok());
    EXPECT_TRUE(layout->notes.empty());
    // Five records, of which the first adds no page to the report. The other four hold 1, 2, 2 and
    // 1 boxes, which makes the six pages expected below.
    ASSERT_EQ(layout->pages.size(), 5u);
    using Boxes = std::vector<qxp::layout::Rect>;
    const Boxes l{tvtest::kFacingLeft}, r{tvtest::kFacingRight};
    const Boxes lr{tvtest::kFacingLeft, tvtest::kFacingRight};
    EXPECT_EQ(layout->pages[1].page_boxes, r);
    EXPECT_EQ(layout->pages[2].page_boxes, lr);
    EXPECT_EQ(layout->pages[3].page_boxes, lr);
    EXPECT_EQ(layout->pages[4].page_boxes, l);

    tvtest::TempFolder tmp;
    const FileReport report = analyze_bytes(tmp / "facing.qxd", tmp / "out", doc.bytes, false);
    ASSERT_EQ(report.status, FileStatus::recovered) << report.integrity_note;
    EXPECT_EQ(report.version, doc.version);
    EXPECT_EQ(report.pages_recovered, 6u);
    EXPECT_EQ(report.integrity_note.rfind("Recovered 6 page(s) with their layout geometry", 0), 0u);

    // Pages in record order, then box order; items relative to their page.
    ASSERT_EQ(report.pages.size(), 6u);
    std::size_t first = 0;
    for (const auto& record : expected) {
      // The expected data does not state the number of boxes; it is taken as two once an item sits
      // on page 1. A record with two boxes therefore needs at least one item on its second.
      std::size_t boxes = 1;
      std::vector<std::vector<ObjectSummary>> want(2);
      for (const tvtest::FacingItem& item : record) {
        const auto& b = item.on_page;
        // The box runs top, left, bottom, right and the summary x, y, width, height, hence the
        // crossed indexes. The kind stays empty because only the four geometry fields are
        // compared.
        want[item.page].push_back({"", b[1], b[0], b[3] - b[1], b[2] - b[0], std::nullopt});
        if (item.page == 1) boxes = 2;
      }
      for (std::size_t k = 0; k < boxes; ++k) {
        SCOPED_TRACE(testing::Message() << "page " << first + k + 1);
        const PageSummary& page = report.pages[first + k];
        EXPECT_EQ(page.width, 612);
        EXPECT_EQ(page.height, 792);
        ASSERT_EQ(page.objects.size(), want[k].size());
        for (std::size_t i = 0; i < want[k].size(); ++i) {
          EXPECT_EQ(page.objects[i].x, want[k][i].x);
          EXPECT_EQ(page.objects[i].y, want[k][i].y);
          EXPECT_EQ(page.objects[i].width, want[k][i].width);
          EXPECT_EQ(page.objects[i].height, want[k][i].height);
        }
      }
      first += boxes;
    }

    // The package: one Page per box, named 1 to 6, and every item on the
    // page the report puts it on.
    ASSERT_FALSE(report.outputs.empty());
    // The package is written last, so it is the final output.
    ASSERT_EQ(report.outputs.back().extension(), ".idml");
    std::ifstream in(report.outputs.back(), std::ios::binary);
    // The extra brackets around the first iterator keep the line from being read as a function
    // declaration.
    const ByteVec archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const tvtest::ZipReadResult zip = tvtest::read_stored_zip(archive);
    ASSERT_TRUE(zip.ok()) << zip.error;
    std::map<std::string, std::string> parts;
    for (const tvtest::ZipItem& item : zip.items) parts[item.name] = item.text();
    // Indexing the map gives an empty string for a part that is absent, so the search fails with a
    // message instead of the test stopping.
    const std::string& preferences = parts["Resources/Preferences.xml"];
    EXPECT_NE(preferences.find(R"(PagesPerDocument="6" FacingPages="true")"), std::string::npos)
        << preferences;
    std::size_t page_name = 1;
    for (std::size_t s = 0; s < expected.size(); ++s) {
      SCOPED_TRACE(testing::Message() << "spread " << s + 1);
      const std::string& spread = parts["Spreads/Spread_sp" + std::to_string(s + 1) + ".xml"];
      const std::size_t boxes = s == 1 || s == 2 ? 2 : 1;
      EXPECT_NE(spread.find("PageCount=\"" + std::to_string(boxes) + "\""), std::string::npos);
      std::vector<std::string> want;
      for (const tvtest::FacingItem& item : expected[s]) {
        // Page names run on across spreads: the four spreads hold 1, then 2 and 3, then 4 and 5,
        // then 6. An item's page index, 0 or 1, is added to the first name of its spread.
        want.push_back(std::to_string(page_name + item.page));
      }
      EXPECT_EQ(pages_of_items(spread), want);
      page_name += boxes;
    }
    // Uses count because indexing would create the entry being tested for.
    EXPECT_EQ(parts.count("Spreads/Spread_sp5.xml"), 0u);
  }
}

}  // namespace
}  // namespace tarnvale
