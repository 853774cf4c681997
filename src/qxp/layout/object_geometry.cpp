#include "qxp/layout/object_geometry.h"

#include <cstddef>
#include <cstdint>

namespace tarnvale::qxp::layout {
namespace {

// The path list: for each path a u16 point count, then its points of six
// 16.16 values each.
constexpr std::size_t kPointSize = 24;
constexpr std::size_t kPathListOffset = 2;  // a word in front of the path count is not used

BezierPoint read_point(Cur& cur) {
  double v[6];
  for (double& x : v) x = cur.frac().value_or(0);
  return BezierPoint{v[0], v[1], v[2], v[3], v[4], v[5]};
}

// Reads the path list; absent when it is damaged or has fewer than 2 points.
// `body` ends at the record's end, so no point is taken from past it.
std::optional<std::vector<BezierPoint>> read_paths(Cur& body, unsigned paths) {
  if (paths == 0 || paths > kMaxBezierPaths) return std::nullopt;
  std::vector<BezierPoint> points;
  for (unsigned p = 0; p < paths; ++p) {
    const auto count = body.u16();
    if (!count || *count == 0) return std::nullopt;
    for (unsigned i = 0; i < *count; ++i) {
      if (body.remaining() < kPointSize) return std::nullopt;
      points.push_back(read_point(body));
    }
  }
  if (points.size() < 2) return std::nullopt;
  return points;
}

}  // namespace

std::optional<Rect> read_bbox(Cur& cur) {
  Rect r{};
  for (double& v : r) v = cur.frac().value_or(0);
  if (cur.failed()) return std::nullopt;
  return r;
}

BezierRecord read_bezier_bbox(Cur& cur) {
  const auto length = cur.u32();
  if (!length) return {};
  if (*length == 0) return {true, std::nullopt};
  if (cur.remaining() < 2) return {};

  // The body is read through a cursor of its own: a record too short for
  // its fields must not borrow the next record's bytes.
  auto body = cur.sub(*length);
  if (!body) return {};
  body->seek(kPathListOffset);
  const auto paths = body->u16();
  const auto bbox = read_bbox(*body);
  if (!bbox) return {};

  BezierOutline outline;
  outline.bbox = *bbox;
  outline.points = read_paths(*body, *paths);
  return {true, std::move(outline)};
}

bool read_gradient(Cur& cur) { return cur.skip_record(); }

}  // namespace tarnvale::qxp::layout
