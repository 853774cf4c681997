#ifndef TARNVALE_DESKTOP_BRIDGE_PAGE_CHANNEL_H_
#define TARNVALE_DESKTOP_BRIDGE_PAGE_CHANNEL_H_

// The page's one way into the shell: a message naming a command with a JSON
// object of arguments, answered once with a value or a rejection. Page
// commands go to the invoke handler; "plugin:" commands go to the
// framework's services, each checked against the grants first.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "desktop/config/permissions.h"
#include "desktop/invoke_handler.h"

namespace tarnvale_gui {

// Who is calling: the window's label and the address of its content.
struct CallOrigin {
  std::string window_label;
  std::string url;
};

// Content is local when it comes from the app scheme's own host.
bool is_local_content(std::string_view url);

// A decoded page message: {"cmd": text, "args": object (or absent)}.
struct PageCall {
  std::string command;
  nlohmann::json args;
};

// Decodes the message text the page posts. Anything but a JSON object with a
// string "cmd" and, when present, an object "args" is refused with a
// sentence saying what was wrong.
tarnvale::Result<PageCall, std::string> decode_page_message(std::string_view text);

// What the page's bridge receives: {"ok":true,"value":V} or
// {"ok":false,"error":E}, V and E being the reply's JSON text.
std::string reply_envelope(const Reply& reply);

// A rejection carrying one sentence.
Reply reject_with(std::string_view sentence);

// Called exactly once per call; may be called on any thread.
using Respond = std::function<void(Reply)>;

struct ServiceCall {
  std::string service;  // "dialog"
  std::string command;  // "open"
  nlohmann::json args;
  CallOrigin origin;
};

// The framework's built-in services. call() runs on the thread that
// received the message and may answer later.
class FrameworkServices {
 public:
  virtual ~FrameworkServices() = default;
  virtual void call(const ServiceCall& call, Respond respond) = 0;
};

// The refusal of a service command outside the grants.
std::string not_allowed_text(std::string_view command);

// The answer for a granted command this shell does not carry out.
std::string not_available_text(std::string_view command);

class PageChannel {
 public:
  using Invoke = std::function<bool(CommandMessage)>;

  PageChannel(std::vector<GrantSet> grants, Invoke invoke, FrameworkServices& services)
      : grants_(std::move(grants)), invoke_(std::move(invoke)), services_(services) {}

  // Routes one message. Every path answers through `respond` exactly once.
  void handle(std::string_view message_text, const CallOrigin& origin, Respond respond) const;

 private:
  std::vector<GrantSet> grants_;
  Invoke invoke_;
  FrameworkServices& services_;
};

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_BRIDGE_PAGE_CHANNEL_H_
