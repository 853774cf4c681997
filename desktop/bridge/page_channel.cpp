/*
 * Takes a posted message from raw text to either a framework service or the page's own command
 * handler. The text is decoded first, then the command's prefix picks the route, and a service
 * call must pass the grant check before it is dispatched. Refusals travel through the same
 * callback as results.
 */
#include "desktop/bridge/page_channel.h"

#include "desktop/config/security_policy.h"
#include "desktop/json_values.h"

namespace tarnvale_gui {

bool is_local_content(std::string_view url) {
  // "tarnvale://localhost" followed by nothing, a path, a query or a fragment.
  if (url.substr(0, kAppOrigin.size()) != kAppOrigin) return false;
  const std::string_view rest = url.substr(kAppOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

tarnvale::Result<PageCall, std::string> decode_page_message(std::string_view text) {
  // With exceptions turned off, malformed text comes back as a discarded value instead of
  // throwing.
  nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
  if (message.is_discarded()) return std::string("invalid page message: not JSON");
  if (!message.is_object()) return std::string("invalid page message: not an object");
  const auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) {
    return std::string("invalid page message: no command name");
  }
  PageCall call{cmd->get<std::string>(), nlohmann::json::object()};
  if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
    if (!args->is_object()) {
      return std::string("invalid page message: the arguments of ") + call.command +
             " are not an object";
    }
    call.args = std::move(*args);
  }
  return call;
}

// The reply's text is spliced in unescaped, so it must already be valid JSON; reject_with quotes
// its sentence for that reason.
std::string reply_envelope(const Reply& reply) {
  return std::string(reply.ok ? R"({"ok":true,"value":)" : R"({"ok":false,"error":)") + reply.json +
         "}";
}

Reply reject_with(std::string_view sentence) { return {false, quoted(std::string(sentence))}; }

std::string not_allowed_text(std::string_view command) {
  return std::string(command) + " not allowed: no grant covers it for this window and content";
}

std::string not_available_text(std::string_view command) {
  return std::string(command) + " is not available in this application";
}

void PageChannel::handle(std::string_view message_text, const CallOrigin& origin,
                         Respond respond) const {
  auto call = decode_page_message(message_text);
  if (!call) return respond(reject_with(call.error()));
  const std::string& command = call->command;

  if (command.substr(0, kServicePrefix.size()) == kServicePrefix) {
    if (!is_granted(grants_, command, origin.window_label, is_local_content(origin.url))) {
      return respond(reject_with(not_allowed_text(command)));
    }
    const std::string body = command.substr(kServicePrefix.size());
    const std::size_t bar = body.find('|');
    // "plugin:dialog|open" becomes service "dialog" and command "open"; the grant check above saw
    // the whole name, prefix included.
    ServiceCall service{body.substr(0, bar), body.substr(bar + 1), std::move(call->args), origin};
    return services_.call(service, std::move(respond));
  }

  // The page's own commands: the handler spawns a task and answers later.
  CommandMessage message{command, std::move(call->args), respond};
  // The message took a copy of the callback, so this one is still usable here. A false return has
  // to mean that the handler has not answered and will not, or the page would get two replies.
  if (!invoke_(std::move(message))) respond(reject_with(unknown_command_text(command)));
}

}  // namespace tarnvale_gui
