/*
 * Answers page calls by service name: identity, path and resource calls are settled here, listener
 * calls change the shared event registry, and the rest go to the native services. Replies travel
 * through the `respond` callback, as a JSON text on success or a rejection with a reason. An
 * unknown app or path command is rejected here, whereas an event command other than listen and
 * unlisten is passed on.
 */
#include "desktop/bridge/core_services.h"

#include <filesystem>

#include "desktop/json_values.h"

namespace tarnvale_gui {
namespace {

namespace fs = std::filesystem;

Reply value(const Json& json) { return {true, to_json_text(json)}; }

// A string argument, or nothing when it is missing or of another type.
const std::string* string_arg(const nlohmann::json& args, const char* key) {
  const auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

std::string invalid_args(const ServiceCall& call, const char* key) {
  return "invalid args `" + std::string(key) + "` for command `" + call.service + "|" +
         call.command + "`";
}

}  // namespace

// Ids come from one counter across all event names, starting at 1, and are not reused after
// removal.
std::uint64_t EventRegistry::listen(const std::string& event) {
  const std::lock_guard lock(mutex_);
  const std::uint64_t id = next_id_++;
  listeners_[event][id] = true;
  return id;
}

void EventRegistry::unlisten(const std::string& event, std::uint64_t id) {
  const std::lock_guard lock(mutex_);
  const auto it = listeners_.find(event);
  if (it == listeners_.end()) return;
  it->second.erase(id);
  // `has_listeners` only checks that the name is present, so an entry without ids must go.
  if (it->second.empty()) listeners_.erase(it);
}

bool EventRegistry::has_listeners(const std::string& event) const {
  const std::lock_guard lock(mutex_);
  return listeners_.contains(event);
}

void CoreServices::call(const ServiceCall& call, Respond respond) {
  if (call.service == "app") return app(call, respond);
  if (call.service == "path") return path(call, respond);
  if (call.service == "resources") return respond(value(Json(nullptr)));
  if (call.service == "event" && (call.command == "listen" || call.command == "unlisten")) {
    const std::string* event = string_arg(call.args, "event");
    if (event == nullptr) return respond(reject_with(invalid_args(call, "event")));
    if (call.command == "listen") return respond(value(Json(events_.listen(*event))));
    const auto id = call.args.find("eventId");
    // Negative numbers, fractions and strings are refused here, before the conversion to an
    // unsigned id.
    if (id == call.args.end() || !id->is_number_unsigned()) {
      return respond(reject_with(invalid_args(call, "eventId")));
    }
    events_.unlisten(*event, id->get<std::uint64_t>());
    return respond(value(Json(nullptr)));
  }
  // `respond` is moved only here, since every branch above has already replied and returned.
  native_.call(call, std::move(respond));
}

void CoreServices::app(const ServiceCall& call, const Respond& respond) const {
  const std::string& c = call.command;
  if (c == "name") return respond(value(Json(identity_.product_name)));
  if (c == "version") return respond(value(Json(identity_.version_text)));
  if (c == "identifier") return respond(value(Json(identity_.identifier)));
  if (c == "bundle_type") return respond(value(Json(nullptr)));  // not a packaged bundle
  if (c == "framework_version") return respond(value(Json(identity_.version_text)));
  if (c == "supports_multiple_windows") return respond(value(Json(false)));
  if (c == "register_listener" || c == "remove_listener") return respond(value(Json(nullptr)));
  respond(reject_with(not_available_text("plugin:app|" + c)));
}

void CoreServices::path(const ServiceCall& call, const Respond& respond) {
  const std::string& c = call.command;
  if (c == "join") {
    const auto paths = call.args.find("paths");
    if (paths == call.args.end() || !paths->is_array()) {
      return respond(reject_with(invalid_args(call, "paths")));
    }
    fs::path joined;
    for (const auto& part : *paths) {
      if (!part.is_string()) return respond(reject_with(invalid_args(call, "paths")));
      // Appending follows filesystem rules: "/a" and "b" give "/a/b", but an absolute part
      // replaces what came before, so "/a" and "/b" give "/b". An empty list gives an empty text.
      joined /= part.get<std::string>();
    }
    return respond(value(Json(joined.string())));
  }
  // Refused before the `path` argument is looked up, so the caller learns that the command is
  // unavailable rather than that an argument is missing.
  if (c == "resolve_directory") return respond(reject_with(not_available_text("plugin:path|" + c)));
  const std::string* path = string_arg(call.args, "path");
  if (path == nullptr) return respond(reject_with(invalid_args(call, "path")));
  const fs::path p(*path);
  if (c == "basename") return respond(value(Json(p.filename().string())));
  if (c == "dirname") return respond(value(Json(p.parent_path().string())));
  if (c == "extname") {
    // Only the last suffix counts, without its dot: "a.tar.gz" gives "gz". A name such as
    // ".profile" has none and is rejected, while "a." gives an empty text.
    const std::string ext = p.extension().string();
    if (ext.empty()) return respond(reject_with("the path has no extension"));
    return respond(value(Json(ext.substr(1))));
  }
  if (c == "is_absolute") return respond(value(Json(p.is_absolute())));
  // Purely textual: "/a/../b" becomes "/b" without looking at the disk or following symbolic
  // links.
  if (c == "normalize") return respond(value(Json(p.lexically_normal().string())));
  if (c == "resolve") {
    std::error_code ec;
    // A relative path is resolved against the process's working folder; the target need not exist.
    const fs::path absolute = fs::absolute(p, ec);
    if (ec) return respond(reject_with(ec.message()));
    return respond(value(Json(absolute.lexically_normal().string())));
  }
  respond(reject_with(not_available_text("plugin:path|" + c)));
}

}  // namespace tarnvale_gui
