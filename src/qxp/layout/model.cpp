/*
 * Maps an object kind to a fixed label held in static storage; a value outside the enumerators,
 * possible through a cast, falls out as "unknown".
 */
#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

std::string_view object_kind_label(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::TextBox:
      return "text box";
    case ObjectKind::PictureBox:
      return "picture box";
    case ObjectKind::EmptyBox:
      return "empty box";
    case ObjectKind::Line:
      return "line";
    case ObjectKind::TextPath:
      return "text path";
    case ObjectKind::Group:
      return "group";
  }
  return "unknown";
}

}  // namespace tarnvale::qxp::layout
