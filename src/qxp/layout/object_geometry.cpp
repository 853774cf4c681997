#include "qxp/layout/object_geometry.h"

#include <cstddef>
#include <cstdint>

namespace tarnvale::qxp::layout {
namespace {

std::optional<BezierPoint> read_point(Cur& cur) {
  double v[6];
  for (double& x : v) {
    const auto f = cur.frac();
    if (!f) return std::nullopt;
    x = *f;
  }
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
      const auto point = read_point(body);
      if (!point) return std::nullopt;
      points.push_back(*point);
    }
  }
  if (points.size() < 2) return std::nullopt;
  return points;
}

}  // namespace

std::optional<Rect> read_bbox(Cur& cur) {
  Rect r{};
  for (double& v : r) {
    const auto f = cur.frac();
    if (!f) return std::nullopt;
    v = *f;
  }
  return r;
}

BezierRecord read_bezier_bbox(Cur& cur) {
  const auto length = cur.u32();
  if (!length) return {};
  if (*length == 0) return {true, std::nullopt};
  if (cur.remaining() < *length || cur.remaining() < 2) return {};

  // The body is read through a cursor of its own: a record too short for
  // its fields must not borrow the next record's bytes.
  Cur body(cur.data().subspan(cur.pos(), *length), cur.big_endian());
  if (!body.skip(2)) return {};
  const auto paths = body.u16();
  if (!paths) return {};
  const auto bbox = read_bbox(body);
  if (!bbox) return {};

  BezierOutline outline;
  outline.bbox = *bbox;
  outline.points = read_paths(body, *paths);
  cur.skip(*length);
  return {true, std::move(outline)};
}

bool read_gradient(Cur& cur) { return cur.skip_record(); }

}  // namespace tarnvale::qxp::layout
