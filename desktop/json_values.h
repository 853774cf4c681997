#ifndef TARNVALE_DESKTOP_JSON_VALUES_H_
#define TARNVALE_DESKTOP_JSON_VALUES_H_

// JSON helpers shared by the argument decoding, the manifest reader and the
// answers.

#include <nlohmann/json.hpp>
#include <string>

namespace tarnvale_gui {

// Answers keep their keys in the order they were added.
using Json = nlohmann::ordered_json;

// How an unexpected value is named in a decoding error: "null",
// "boolean `true`", "integer `-1`", "floating point `2.5`", "string \"a\"",
// "sequence" or "map".
std::string json_kind(const nlohmann::json& value);

// Compact JSON text of an answer. Text that is not valid UTF-8 (a platform
// message naming an odd path, say) has each bad byte replaced by U+FFFD
// instead of failing the answer.
std::string to_json_text(const Json& value);

// The text of a JSON string value, escaped as in to_json_text.
std::string quoted(const std::string& text);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_JSON_VALUES_H_
