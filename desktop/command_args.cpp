/*
 * Turns named JSON arguments into typed values or a failure sentence. Each reader looks its key up
 * through one shared lookup, checks the JSON type and then copies the value out, while the integer
 * readers share a single range check. Nothing is converted between types, so the text "5" is not
 * accepted as a number.
 */
#include "desktop/command_args.h"

#include "desktop/json_values.h"

namespace tarnvale_gui {

// The pointer leads into the caller's JSON, which the reader holds by reference, so neither may be
// used after that JSON is gone.
const nlohmann::json* ArgReader::find(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  const auto it = args_.find(key);
  return it == args_.end() ? nullptr : &*it;
}

Failure ArgReader::failure(std::string_view key, const std::string& why) const {
  return fail("invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + why);
}

Outcome<std::string> ArgReader::text(std::string_view key) const {
  const nlohmann::json* value = find(key);
  if (value == nullptr) return failure(key, "missing required key " + std::string(key));
  if (!value->is_string()) {
    return failure(key, "invalid type: " + json_kind(*value) + ", expected a string");
  }
  return value->get<std::string>();
}

Outcome<std::optional<std::string>> ArgReader::text_or_null(std::string_view key) const {
  const nlohmann::json* value = find(key);
  // Absent and null both succeed with an empty optional, so a command cannot tell them apart.
  if (value == nullptr || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) {
    return failure(key, "invalid type: " + json_kind(*value) + ", expected a string or null");
  }
  return std::optional<std::string>(value->get<std::string>());
}

Outcome<std::vector<std::string>> ArgReader::text_list(std::string_view key) const {
  const nlohmann::json* value = find(key);
  if (value == nullptr) return failure(key, "missing required key " + std::string(key));
  if (!value->is_array()) {
    return failure(key, "invalid type: " + json_kind(*value) + ", expected a sequence");
  }
  std::vector<std::string> items;
  items.reserve(value->size());
  for (const nlohmann::json& item : *value) {
    // The first item that is not a string fails the whole list; no partial list is returned.
    if (!item.is_string()) {
      return failure(key, "invalid type: " + json_kind(item) + ", expected a string");
    }
    items.push_back(item.get<std::string>());
  }
  return items;
}

// Relies on how the JSON parser stores numbers: non-negative integers as unsigned, negative ones
// as signed, and anything with a fraction or exponent as floating point. So 1.0 reaches the type
// error at the end, while -1 gets the value error.
Outcome<std::uint64_t> ArgReader::unsigned_integer(std::string_view key, std::uint64_t max,
                                                   std::string_view kind) const {
  const nlohmann::json* value = find(key);
  if (value == nullptr) return failure(key, "missing required key " + std::string(key));
  const std::string expected = ", expected " + std::string(kind);
  // Must come before the signed test, which also accepts unsigned numbers and would read those
  // above the signed maximum as negative.
  if (value->is_number_unsigned()) {
    const auto n = value->get<std::uint64_t>();
    if (n > max) return failure(key, "invalid value: " + json_kind(*value) + expected);
    return n;
  }
  if (value->is_number_integer()) {  // a signed integer: negative when parsed from text
    const auto n = value->get<std::int64_t>();
    // The sign is tested before the cast, because -1 cast to unsigned would become
    // 18446744073709551615 and pass the u64 limit.
    if (n < 0 || static_cast<std::uint64_t>(n) > max) {
      return failure(key, "invalid value: " + json_kind(*value) + expected);
    }
    return static_cast<std::uint64_t>(n);
  }
  return failure(key, "invalid type: " + json_kind(*value) + expected);
}

Outcome<std::uint32_t> ArgReader::u32(std::string_view key) const {
  // The limit makes the narrowing below lossless: 4294967295 passes and 4294967296 is refused.
  auto n = unsigned_integer(key, 0xFFFF'FFFFu, "u32");
  if (!n.ok()) return n.error();
  return static_cast<std::uint32_t>(n.value());
}

Outcome<std::uint64_t> ArgReader::u64(std::string_view key) const {
  return unsigned_integer(key, UINT64_MAX, "u64");
}

}  // namespace tarnvale_gui
