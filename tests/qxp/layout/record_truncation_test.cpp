// Every record reader must fail on every proper prefix of a well-formed
// record and succeed on the whole record, consuming all of it. Each prefix
// is an exact-size heap copy, so under the asan preset a read past the data
// stops the test.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "qxp/layout/object_geometry.h"
#include "qxp/layout/page_settings.h"
#include "qxp/layout/tab_stops.h"
#include "qxp/layout/v4/box_settings.h"
#include "qxp/layout/v4/formats.h"
#include "support/format_records.h"
#include "support/geometry_records.h"

namespace tarnvale::qxp::layout {
namespace {

using tvtest::ByteVec;

// One row of the table: a well-formed record and a reader for it. `read` reports success as a
// bool, so a new kind of record needs a row and no change to the loop.
struct RecordCase {
  std::string name;
  ByteVec bytes;
  std::function<bool(Cur&)> read;
};

// A row must hold exactly one record whose reader needs its last byte, since the test cuts at each
// length and wants the cursor at the end of the whole record. Readers returning an optional need a
// lambda because an optional does not convert to bool implicitly; the two passed bare return
// something that does.
std::vector<RecordCase> record_cases(bool be) {
  tvtest::CharFormatModel c1{3, 1, 10, 2};
  tvtest::ParaFormatModel p1;
  p1.leading = 14;
  tvtest::PageHeadModel one;
  one.boxes = {{0, 0, 792, 612}};
  one.trailing_body = 2;
  // Copied after the fields above are set, so the two-box head shares them. Its `v3` flag has to
  // match the `true` its row passes to parse_page_settings.
  tvtest::PageHeadModel two_v3 = one;
  two_v3.boxes.push_back({0, 612, 792, 1224});
  two_v3.v3 = true;
  tvtest::BezierModel bez;
  bez.bbox = {1, 2, 3, 4};
  bez.paths = {{{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}};
  return {
      {"character formats", tvtest::char_format_record(be, {c1, c1}, 3),
       [](Cur& c) { return parse_char_formats(c).has_value(); }},
      {"paragraph formats", tvtest::para_format_record(be, {p1}, 5),
       [](Cur& c) { return parse_para_formats(c).has_value(); }},
      {"tab stops", tvtest::tab_stop_record(be, {{3, 0, 1}}), parse_tab_stops},
      {"page head, one box", tvtest::page_head(be, one),
       [](Cur& c) { return parse_page_settings(c, false).has_value(); }},
      {"page head, two 3.x boxes", tvtest::page_head(be, two_v3),
       [](Cur& c) { return parse_page_settings(c, true).has_value(); }},
      {"rectangle", tvtest::rect_bytes(be, {1, 2, 3, 4}),
       [](Cur& c) { return read_bbox(c).has_value(); }},
      {"bezier outline", tvtest::bezier_record(be, bez),
       [](Cur& c) { return read_bezier_bbox(c).ok; }},
      {"gradient", tvtest::gradient_record(be), read_gradient},
      {"text settings", tvtest::text_settings(be, 2),
       [](Cur& c) { return read_text_settings(c).has_value(); }},
      {"text object end", tvtest::text_object_end(be, {0, 0, ByteVec{1, 2, 3}}),
       [](Cur& c) { return skip_text_object_end(c, 0, 0); }},
      {"picture settings", tvtest::picture_settings(be, 1),
       [](Cur& c) { return read_picture_settings(c).has_value(); }},
  };
}

TEST(RecordTruncation, EveryProperPrefixFailsAndTheWholeRecordIsConsumed) {
  for (bool be : {true, false}) {
    for (const RecordCase& rc : record_cases(be)) {
      SCOPED_TRACE(std::string(be ? "MM: " : "II: ") + rc.name);
      // Starts at 0, so empty input is tried too: a 10-byte record would give ten failing reads,
      // of 0 to 9 bytes.
      for (std::size_t n = 0; n < rc.bytes.size(); ++n) {
        const ByteVec cut(rc.bytes.begin(), rc.bytes.begin() + static_cast<std::ptrdiff_t>(n));
        Cur cur(cut, be);
        ASSERT_FALSE(rc.read(cur)) << "prefix of " << n << " bytes";
        // A reader that fails may stop anywhere in the prefix but must not have moved the cursor
        // past it.
        ASSERT_LE(cur.pos(), n);
      }
      const ByteVec whole = rc.bytes;
      Cur cur(whole, be);
      EXPECT_TRUE(rc.read(cur));
      EXPECT_EQ(cur.pos(), whole.size());
    }
  }
}

}  // namespace
}  // namespace tarnvale::qxp::layout
