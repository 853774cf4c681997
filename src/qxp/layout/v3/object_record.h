#ifndef TARNVALE_QXP_LAYOUT_V3_OBJECT_RECORD_H_
#define TARNVALE_QXP_LAYOUT_V3_OBJECT_RECORD_H_

// One object record of a 3.1/3.3 page. Object records carry no length word:
// the rest of a record follows from its type, so a record of an unknown type
// or one cut short cannot be stepped over.

#include <cstddef>
#include <cstdint>
#include <string>

#include "qxp/layout/cursor.h"
#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

constexpr std::size_t kObjectHeaderSizeV31 = 34;
constexpr std::size_t kObjectHeaderSizeV33 = 40;
// Most members a group record may list before it counts as damaged.
constexpr std::uint16_t kMaxGroupMembersV3 = 10000;

struct ObjectRecordV3 {
  enum class Status {
    kObject,       // `object` holds the decoded item
    kUnsupported,  // `description` says which type value this build cannot decode
    kFailed,       // the record is cut short or breaks a limit
  };
  Status status = Status::kFailed;
  ObjectGeom object;
  std::string description;
};

// Reads the object record at the cursor. `key` is the document key in force
// for this record: it unscrambles the 3.1 packed type and the content id.
// `v33` selects the 3.3 header (content class and shape code) over the 3.1
// packed type. Only a decoded object leaves the cursor after the record; after
// the other outcomes its position means nothing.
ObjectRecordV3 read_object_v3(Cur& cur, std::uint16_t key, bool v33);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_V3_OBJECT_RECORD_H_
