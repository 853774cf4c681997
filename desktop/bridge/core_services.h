#ifndef TARNVALE_DESKTOP_BRIDGE_CORE_SERVICES_H_
#define TARNVALE_DESKTOP_BRIDGE_CORE_SERVICES_H_

// The framework services that need no window system: the application's
// identity, path arithmetic, resource release and the event listener
// registry. Everything else goes on to the window system's services.

#include <map>
#include <mutex>
#include <string>

#include "desktop/bridge/page_channel.h"
#include "desktop/config/app_config.h"

namespace tarnvale_gui {

// The web view's drag-and-drop notifications are delivered under this name.
inline constexpr std::string_view kDragDropEvent = "tarnvale://drag-drop";

// Which events the page listens to, by name. Shared between the message
// handler and the window's event sources, so it takes a lock.
class EventRegistry {
 public:
  // A fresh listener id.
  std::uint64_t listen(const std::string& event);
  // Forgets the id; unknown ids are ignored.
  void unlisten(const std::string& event, std::uint64_t id);
  bool has_listeners(const std::string& event) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::map<std::uint64_t, bool>> listeners_;
  std::uint64_t next_id_ = 1;
};

class CoreServices : public FrameworkServices {
 public:
  CoreServices(const AppIdentity& identity, EventRegistry& events, FrameworkServices& native)
      : identity_(identity), events_(events), native_(native) {}

  void call(const ServiceCall& call, Respond respond) override;

 private:
  void app(const ServiceCall& call, const Respond& respond) const;
  static void path(const ServiceCall& call, const Respond& respond);

  AppIdentity identity_;
  EventRegistry& events_;
  FrameworkServices& native_;
};

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_BRIDGE_CORE_SERVICES_H_
