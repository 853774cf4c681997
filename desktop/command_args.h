#ifndef TARNVALE_DESKTOP_COMMAND_ARGS_H_
#define TARNVALE_DESKTOP_COMMAND_ARGS_H_

// Decoding the page's JSON arguments into the kinds the commands take.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/command_result.h"

namespace tarnvale_gui {

// Reads named arguments of one call. Keys are looked up by name, so their
// order does not matter, and keys that are never asked for are ignored. A
// failure is the text "invalid args `key` for command `name`: " and what was
// wrong; arguments that are not a JSON object hold no keys.
class ArgReader {
 public:
  ArgReader(const nlohmann::json& args, std::string_view command)
      : args_(args), command_(command) {}

  // A JSON string; a missing key, null or another type fails.
  Outcome<std::string> text(std::string_view key) const;
  // A JSON string, or null or a missing key for none; another type fails.
  Outcome<std::optional<std::string>> text_or_null(std::string_view key) const;
  // A JSON array of strings.
  Outcome<std::vector<std::string>> text_list(std::string_view key) const;
  // A JSON integer 0 .. 4,294,967,295. A fraction or an exponent is the wrong
  // type; a negative or larger integer the wrong value.
  Outcome<std::uint32_t> u32(std::string_view key) const;
  // A non-negative JSON integer, as u32.
  Outcome<std::uint64_t> u64(std::string_view key) const;

 private:
  // The value under `key`, or null when there is none.
  const nlohmann::json* find(std::string_view key) const;
  Failure failure(std::string_view key, const std::string& why) const;
  Outcome<std::uint64_t> unsigned_integer(std::string_view key, std::uint64_t max,
                                          std::string_view kind) const;

  const nlohmann::json& args_;
  std::string command_;
};

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_COMMAND_ARGS_H_
