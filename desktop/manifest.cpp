/*
 * Decodes the two argument lists of the product manifest and hands out the one a phase asks for. A
 * lookup goes from args_template_for to parse_manifest_args, which parses the text, checks for
 * repeated keys and then checks each shape from the outside in. The first fault found becomes the
 * message of the whole decoding. Nothing is kept between calls, so both lists must be well formed
 * even when one is wanted.
 */
#include "desktop/manifest.h"

#include <nlohmann/json.hpp>
#include <set>

#include "desktop/json_values.h"
#include "product_manifest_data.h"

namespace tarnvale_gui {
namespace {

using nlohmann::json;

// The reader's message without its "[json.exception...]" tag.
std::string reader_message(const json::exception& e) {
  // The view points into the exception's own text, so the result is copied out before the caller's
  // handler ends. A message without a leading bracketed tag passes through whole.
  std::string_view text = e.what();
  if (const auto tag_end = text.find("] ");
      !text.empty() && text.front() == '[' && tag_end != std::string_view::npos) {
    text.remove_prefix(tag_end + 2);
  }
  return std::string(text);
}

tarnvale::Result<std::vector<std::string>, std::string> string_list(const json& value) {
  if (!value.is_array()) return "invalid type: " + json_kind(value) + ", expected a sequence";
  std::vector<std::string> items;
  items.reserve(value.size());
  for (const json& item : value) {
    // One item of another kind rejects the whole list; an empty list is accepted.
    if (!item.is_string()) return "invalid type: " + json_kind(item) + ", expected a string";
    items.push_back(item.get<std::string>());
  }
  return items;
}

}  // namespace

std::string_view product_manifest_text() {
  return {reinterpret_cast<const char*>(kProductManifestBytes), kProductManifestBytesSize};
}

tarnvale::Result<ArgsTemplates, std::string> parse_manifest_args(std::string_view manifest_text) {
  // The reader keeps the last of two equal keys; the keys we read must occur
  // once, so they are counted while parsing. Depth 1 holds the keys of the
  // top object, depth 2 those of the object under its last depth-1 key.
  std::string repeated;
  std::string top_key;
  bool top_is_object = false;
  std::set<std::string> seen_top;
  std::set<std::string> seen_inner;
  const json::parser_callback_t watch = [&](int depth, json::parse_event_t event, json& parsed) {
    // Depth is 0 only for the root value. With an array as root the flag stays false, no keys are
    // counted, and the later shape check reports the fault.
    if (event == json::parse_event_t::object_start && depth == 0) top_is_object = true;
    if (event != json::parse_event_t::key || !top_is_object || !repeated.empty()) return true;
    const auto& key = parsed.get_ref<const std::string&>();
    if (depth == 1) {
      // Remembers which top-level key the depth-2 keys belong to, so a "preview" under some other
      // key may repeat freely. In {"argsTemplates":{"preview":[],"preview":[]}} the second
      // "preview" fails to insert and becomes the reported key.
      top_key = key;
      if (key == "argsTemplates" && !seen_top.insert(key).second) repeated = key;
    } else if (depth == 2 && top_key == "argsTemplates" && (key == "preview" || key == "export") &&
               !seen_inner.insert(key).second) {
      repeated = key;
    }
    // Returning true keeps the value in the document; a repeat is only noted here and reported
    // after parsing, so a syntax error takes precedence.
    return true;
  };

  json doc;
  try {
    doc = json::parse(manifest_text.begin(), manifest_text.end(), watch);
  } catch (const json::exception& e) {
    return reader_message(e);
  }
  // This comes before the shape checks because the document now holds just the last of the equal
  // keys and looks normal.
  if (!repeated.empty()) return "duplicate field `" + repeated + "`";
  if (!doc.is_object()) return "invalid type: " + json_kind(doc) + ", expected struct ManifestArgs";
  const auto templates = doc.find("argsTemplates");
  if (templates == doc.end()) return std::string("missing field `argsTemplates`");
  if (!templates->is_object()) {
    return "invalid type: " + json_kind(*templates) + ", expected struct ArgsTemplates";
  }
  ArgsTemplates out;
  for (const char* key : {"preview", "export"}) {
    const auto list = templates->find(key);
    if (list == templates->end()) return "missing field `" + std::string(key) + "`";
    auto items = string_list(*list);
    if (!items.ok()) return items.error();
    (std::string_view(key) == "preview" ? out.preview_args : out.export_args) =
        std::move(items).value();
  }
  return out;
}

Outcome<std::vector<std::string>> args_template_for(std::string_view phase) {
  return args_template_for(product_manifest_text(), phase);
}

Outcome<std::vector<std::string>> args_template_for(std::string_view manifest_text,
                                                    std::string_view phase) {
  auto templates = parse_manifest_args(manifest_text);
  if (!templates.ok()) return fail("internal: product manifest is malformed: " + templates.error());
  if (phase == "export") return std::move(templates->export_args);
  if (phase == "preview") return std::move(templates->preview_args);
  return fail("internal: unknown run phase " + quoted(std::string(phase)));
}

}  // namespace tarnvale_gui
