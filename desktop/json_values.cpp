/*
 * Turns JSON values into text: json_kind names what a decoder met instead of the expected value,
 * while to_json_text writes compact answers and quoted sends plain text through that same writer.
 */
#include "desktop/json_values.h"

namespace tarnvale_gui {

std::string json_kind(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
      return "null";
    case Type::boolean:
      return "boolean `" + value.dump() + "`";
    case Type::number_integer:
    case Type::number_unsigned:
      return "integer `" + value.dump() + "`";
    case Type::number_float:
      return "floating point `" + value.dump() + "`";
    case Type::string:
      // A plain dump throws on bytes that are not UTF-8, so the error handler replaces them.
      return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case Type::array:
      return "sequence";
    case Type::object:
      return "map";
    case Type::binary:
    case Type::discarded:
      break;
  }
  return "value";
}

std::string to_json_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string quoted(const std::string& text) { return to_json_text(Json(text)); }

}  // namespace tarnvale_gui
