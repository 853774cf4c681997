/*
 * Checks the readers of an object's geometry: the plain rectangle, the outline record with its
 * length in front, and the gradient record that is only stepped over. Records are built from small
 * models in both byte orders and judged by the values read and by where the cursor ends, since the
 * next record starts there. The outline tests keep three results apart: a record that fails, an
 * empty record without an outline, and a record whose rectangle stands although its points are
 * dropped.
 */
#include "qxp/layout/object_geometry.h"

#include <gtest/gtest.h>

#include "qxp/layout/object_geometry.h"  // twice: the include guard holds
#include "support/geometry_records.h"

namespace tarnvale::qxp::layout {
namespace {

using tvtest::BezierModel;
using tvtest::Bytes;
using tvtest::ByteVec;
using tvtest::PointModel;

const char* order_name(bool big_endian) { return big_endian ? "MM" : "II"; }

TEST(ReadBbox, FourFixedValuesInFileOrder) {
  for (bool be : {true, false}) {
    SCOPED_TRACE(order_name(be));
    // The values are 16.16 fixed: 1 << 16 is 1, 1 << 17 is 2 and 1 << 15 is 0.5.
    const ByteVec bytes = Bytes(be).i32(1 << 16).i32(1 << 17).i32(-(1 << 16)).i32(1 << 15).take();
    Cur cur(bytes, be);
    EXPECT_EQ(read_bbox(cur), (Rect{1, 2, -1, 0.5}));
    EXPECT_EQ(cur.pos(), 16u);
  }
  // 00 01 00 00 read as a little-endian int32 is 0x100 / 65536.
  const ByteVec mac = Bytes(true).i32(1 << 16).i32(0).i32(0).i32(0).take();
  // The wrong byte order raises no error, only a wrong value, so the caller must give the cursor
  // the file's own order.
  Cur cur(mac, false);
  EXPECT_EQ(read_bbox(cur), (Rect{256 / 65536.0, 0, 0, 0}));
}

// Six consecutive numbers, so a swapped or skipped coordinate shows. Bases 10 apart keep two
// points from sharing a value.
PointModel point(double base) { return {base, base + 1, base + 2, base + 3, base + 4, base + 5}; }

// The same six numbers on the reader's side; the formula must stay in step with point().
BezierPoint expected_point(double base) {
  return {base, base + 1, base + 2, base + 3, base + 4, base + 5};
}

TEST(ReadBezierBbox, Outcomes) {
  const tvtest::Rect4 box{10, 20, 110, 220};
  // The points of both paths form one flat list, with no mark where the second path begins.
  const std::vector<BezierPoint> five = {expected_point(0), expected_point(10), expected_point(20),
                                         expected_point(30), expected_point(40)};
  // Without has_outline the record was empty. With has_outline but no points, only the rectangle
  // was kept.
  struct Case {
    const char* name;
    BezierModel model;
    bool has_outline;
    std::optional<std::vector<BezierPoint>> points;
  };
  auto with = [&](std::vector<std::vector<PointModel>> paths) {
    BezierModel m;
    m.bbox = box;
    m.paths = std::move(paths);
    return m;
  };
  BezierModel empty;
  empty.empty = true;
  // One point per path: the paths' points together would make a list.
  std::vector<std::vector<PointModel>> single_points(4097, {point(0)});
  // with() takes its paths by value, so too_many keeps all 4097 after pop_back() shortens the
  // list; most then gets 4096, the largest count whose points are kept.
  BezierModel too_many = with(single_points);
  single_points.pop_back();
  const BezierModel most = with(single_points);
  BezierModel no_paths = with({});
  BezierModel slack = with({{point(0), point(10)}});
  // Nine bytes inside the record but after its last point; the cursor must end behind them.
  slack.slack = 9;
  // The first path is sound, yet one empty path costs the points of both.
  BezierModel empty_path = with({{point(0), point(10)}, {}});
  const Case cases[] = {
      {"length 0: no outline", empty, false, std::nullopt},
      {"two paths of 3 and 2 points",
       with({{point(0), point(10), point(20)}, {point(30), point(40)}}), true, five},
      {"4096 paths of one point", most, true, std::vector<BezierPoint>(4096, expected_point(0))},
      {"4097 paths: rectangle only", too_many, true, std::nullopt},
      {"0 paths: rectangle only", no_paths, true, std::nullopt},
      {"one path of a single point", with({{point(0)}}), true, std::nullopt},
      {"an empty second path", empty_path, true, std::nullopt},
      {"slack after the points", slack, true,
       std::vector<BezierPoint>{expected_point(0), expected_point(10)}},
  };
  for (bool be : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(order_name(be)) + ": " + c.name);
      ByteVec rec = tvtest::bezier_record(be, c.model);
      // Taken before the next record's bytes are added, so a reader that stops at the last point
      // or runs on past the record ends at another position.
      const std::size_t end = rec.size();
      rec.insert(rec.end(), 8, 0x77);  // the next record
      Cur cur(rec, be);
      const BezierRecord r = read_bezier_bbox(cur);
      ASSERT_TRUE(r.ok);
      EXPECT_EQ(cur.pos(), end);
      ASSERT_EQ(r.outline.has_value(), c.has_outline);
      // An empty record has no outline to look into, so the checks below would dereference
      // nothing.
      if (!c.has_outline) continue;
      EXPECT_EQ(r.outline->bbox, (Rect{10, 20, 110, 220}));
      EXPECT_TRUE(r.outline->closed);
      EXPECT_EQ(r.outline->points, c.points);
    }
  }
}

TEST(ReadBezierBbox, PointCrossingTheRecordEndDropsThePointsOnly) {
  for (bool be : {true, false}) {
    SCOPED_TRACE(order_name(be));
    BezierModel m;
    m.bbox = {1, 2, 3, 4};
    m.paths = {{point(0), point(10)}};
    // Body: 2 + 2 + 16 + 2 + 48 = 70 bytes; the length cuts the second point.
    m.length = 69;
    const ByteVec rec = tvtest::bezier_record(be, m);
    ASSERT_EQ(rec.size(), 74u);
    Cur cur(rec, be);
    const BezierRecord r = read_bezier_bbox(cur);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.outline.has_value());
    EXPECT_EQ(r.outline->bbox, (Rect{1, 2, 3, 4}));
    EXPECT_FALSE(r.outline->points.has_value());
    // The length word and the 69 bytes it names: 4 + 69 = 73. The declared length moves the
    // cursor, not the points, so the last byte built stays unread.
    EXPECT_EQ(cur.pos(), 73u);
  }
}

TEST(ReadBezierBbox, Failures) {
  for (bool be : {true, false}) {
    SCOPED_TRACE(order_name(be));
    BezierModel m;
    m.bbox = {1, 2, 3, 4};
    m.paths = {{point(0), point(10)}};

    // The length says one byte more than the stream holds; the rectangle
    // alone would fit.
    BezierModel longer = m;
    longer.length = 71;
    const ByteVec rec = tvtest::bezier_record(be, longer);
    Cur cur(rec, be);
    EXPECT_FALSE(read_bezier_bbox(cur).ok);

    const ByteVec three = {0, 0, 0};
    Cur cur3(three, be);
    EXPECT_FALSE(read_bezier_bbox(cur3).ok);

    // A 10-byte record cannot hold its rectangle; the next record's bytes
    // must not stand in for it.
    ByteVec short_rec = Bytes(be).u32(10).zeros(2).u16(1).i32(1 << 16).zeros(2).take();
    // After two 2-byte fields only 10 - 4 = 6 of the rectangle's 16 bytes lie in the record. These
    // 32 would cover the other 10 if the reader ran on.
    short_rec.insert(short_rec.end(), 32, 0x01);
    Cur cur_short(short_rec, be);
    EXPECT_FALSE(read_bezier_bbox(cur_short).ok);
  }
}

TEST(ReadGradient, SkipsOneRecord) {
  for (bool be : {true, false}) {
    SCOPED_TRACE(order_name(be));
    ByteVec rec = tvtest::gradient_record(be, 12);
    Cur cur(rec, be);
    EXPECT_TRUE(read_gradient(cur));
    // The 4-byte length and a 12-byte body. With the last byte removed below, the length reaches
    // past the end and the skip fails.
    EXPECT_EQ(cur.pos(), 16u);
    rec.pop_back();
    Cur cut(rec, be);
    EXPECT_FALSE(read_gradient(cut));
  }
}

}  // namespace
}  // namespace tarnvale::qxp::layout
