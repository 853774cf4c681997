#ifndef TARNVALE_QXP_LAYOUT_V4_OBJECT_RECORD_H_
#define TARNVALE_QXP_LAYOUT_V4_OBJECT_RECORD_H_

// One object record of a 4.x page. Records carry no length word, so a record
// of a kind we cannot lay out, or one cut short, cannot be stepped over: the
// page walk stops at either.

#include <cstdint>
#include <optional>
#include <string_view>

#include "qxp/deob.h"
#include "qxp/layout/cursor.h"
#include "qxp/layout/model.h"
#include "qxp/layout/record_walk.h"

namespace tarnvale::qxp::layout {

// Bytes every 4.x object record starts with, up to its scrambled content
// type and shape.
constexpr std::size_t kObjectCommonSizeV4 = 44;

// Most members a group record may list before it counts as damaged.
constexpr std::uint16_t kMaxGroupMembersV4 = 10000;

// The name of a 4.x shape code; absent for codes the format does not define
// (0, 3, 10 and above 11).
std::optional<std::string_view> shape_name_v4(std::uint8_t shape);

// Reads the object record at the cursor, undoing the scrambling of its
// content type, shape and content id with `d`. On an object the cursor ends
// after the record and `d` has stepped past it. On the other two outcomes
// neither the cursor nor `d` is fit for another record; no partial object is
// returned.
ObjectStep read_object_v4(Cur& cur, deob::Deob4& d);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_V4_OBJECT_RECORD_H_
