#ifndef TARNVALE_QXP_LAYOUT_OBJECT_GEOMETRY_H_
#define TARNVALE_QXP_LAYOUT_OBJECT_GEOMETRY_H_

// Geometry sub-records of object records: the rectangle, the bezier outline
// and the gradient block. Each reads from the cursor and advances it; on
// failure the cursor stays where the failing read stopped, and the caller
// gives up on the object.

#include <optional>
#include <vector>

#include "qxp/layout/cursor.h"
#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

// Most paths one bezier record may announce before its point list is
// treated as damaged.
constexpr unsigned kMaxBezierPaths = 4096;

// Four 16.16 values as [top, left, bottom, right]; absent when fewer than 16
// bytes remain.
std::optional<Rect> read_bbox(Cur& cur);

struct BezierOutline {
  Rect bbox{};
  // All paths' points in file order; absent when the path list is damaged
  // or holds fewer than two points.
  std::optional<std::vector<BezierPoint>> points;
  bool closed = true;
};

struct BezierRecord {
  bool ok = false;                       // false: the record is damaged
  std::optional<BezierOutline> outline;  // absent: an empty record (length 0)
};

// Reads one bezier outline record (u32 length, then the body). A length of 0
// is no outline, with the cursor just after the length word. A body longer
// than the stream, or one too short for its rectangle, is a failure. A
// damaged point list only drops the points: the rectangle is kept and the
// cursor moves to the record's end.
BezierRecord read_bezier_bbox(Cur& cur);

// Skips the gradient block, one length-prefixed record; false when it does
// not fit.
bool read_gradient(Cur& cur);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_OBJECT_GEOMETRY_H_
