#ifndef TARNVALE_DESKTOP_GTK_WINDOW_HOST_H_
#define TARNVALE_DESKTOP_GTK_WINDOW_HOST_H_

// Internal to the framework: the one window, its web view, and the pieces
// wired to them. Only this folder includes it.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "desktop/bridge/core_services.h"
#include "desktop/bridge/page_channel.h"
#include "desktop/config/app_config.h"

namespace tarnvale_gui::framework {

struct WindowHost {
  const AppConfig* config = nullptr;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  EventRegistry events;
  bool dialogs = false;
};

// Hands an event to the page's listeners, as data: the page's deliver()
// receives the JSON text {"event","payload"}. Nothing when no one listens.
void emit_to_page(WindowHost& host, const std::string& event, const std::string& payload_json);

// The app scheme's request handler, answering from the asset table.
void register_app_scheme(WebKitWebContext* context, const AssetTable* assets);

// Takes file drags on the web view before WebKit sees them and reports them
// to the page under kDragDropEvent.
void install_drag_and_drop(WindowHost& host);

// The services that need the window system: dialogs, window and web view
// queries, event emission.
std::unique_ptr<FrameworkServices> make_native_services(WindowHost& host);

// Answers the service calls of the dialog service; false when `call` is not
// one of them.
bool dialog_call(WindowHost& host, const ServiceCall& call, const Respond& respond);

}  // namespace tarnvale_gui::framework

#endif  // TARNVALE_DESKTOP_GTK_WINDOW_HOST_H_
