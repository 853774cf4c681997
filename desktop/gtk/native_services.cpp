// The framework services that need the window system.

#include "desktop/gtk/window_host.h"
#include "desktop/json_values.h"

namespace tarnvale_gui::framework {
namespace {

Reply value(const Json& json) { return {true, to_json_text(json)}; }

Json size_json(int width, int height) { return {{"width", width}, {"height", height}}; }

// Routes a service call by its service name and answers through `respond`, either directly or, for
// dialogs, when the user responds. It keeps a reference to the host, which must outlive it.
class NativeServices : public FrameworkServices {
 public:
  explicit NativeServices(WindowHost& host) : host_(host) {}

  void call(const ServiceCall& call, Respond respond) override {
    // The dialog service goes first. If it declines, nothing has been answered yet and the call
    // goes on to the checks below.
    if (dialog_call(host_, call, respond)) return;
    // Used only in rejection texts, for example "plugin:window|title".
    const std::string name = "plugin:" + call.service + "|" + call.command;
    if (call.service == "event") return event(call, name, respond);
    if (call.service == "webview") return webview(call, name, respond);
    if (call.service == "window") return window(call, name, respond);
    respond(reject_with(not_available_text(name)));
  }

 private:
  void event(const ServiceCall& call, const std::string& name, const Respond& respond) {
    const auto event = call.args.find("event");
    if (event == call.args.end() || !event->is_string()) {
      return respond(reject_with("invalid args `event` for command `" + name + "`"));
    }
    const auto payload = call.args.find("payload");
    // One web view: emitting to any target reaches the same page.
    emit_to_page(host_, event->get<std::string>(),
                 payload == call.args.end() ? "null" : payload->dump());
    // The answer is null whether or not the page had a listener, since emit_to_page does not
    // report it.
    respond(value(Json(nullptr)));
  }

  void webview(const ServiceCall& call, const std::string& name, const Respond& respond) {
    // Allocations are in logical pixels: at a scale factor of 2, a width of 800 covers 1600 device
    // pixels.
    GtkAllocation a{};
    gtk_widget_get_allocation(GTK_WIDGET(host_.view), &a);
    const std::string& label = host_.config->window.label;
    if (call.command == "get_all_webviews") {
      // The extra braces matter: they make an array holding one object. With one layer fewer it
      // would be an array of two string pairs.
      return respond(value(Json::array({{{"label", label}, {"windowLabel", label}}})));
    }
    if (call.command == "webview_position") return respond(value({{"x", a.x}, {"y", a.y}}));
    if (call.command == "webview_size") return respond(value(size_json(a.width, a.height)));
    respond(reject_with(not_available_text(name)));
  }

  void window(const ServiceCall& call, const std::string& name, const Respond& respond) const {
    GtkWindow* w = host_.window;
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
    // There is no GdkWindow until the widget is realized. The state is then empty, so fullscreen
    // and minimized read as false.
    const GdkWindowState state = gdk != nullptr ? gdk_window_get_state(gdk) : GdkWindowState{};
    const std::string& c = call.command;
    if (c == "get_all_windows") return respond(value(Json::array({host_.config->window.label})));
    if (c == "title") return respond(value(Json(gtk_window_get_title(w))));
    if (c == "scale_factor")
      return respond(value(Json(gtk_widget_get_scale_factor(GTK_WIDGET(w)))));
    if (c == "inner_size" || c == "outer_size") {
      int width = 0;
      int height = 0;
      gtk_window_get_size(w, &width, &height);
      return respond(value(size_json(width, height)));
    }
    if (c == "is_maximized") return respond(value(Json(gtk_window_is_maximized(w) != FALSE)));
    if (c == "is_fullscreen")
      return respond(value(Json((state & GDK_WINDOW_STATE_FULLSCREEN) != 0)));
    if (c == "is_minimized") return respond(value(Json((state & GDK_WINDOW_STATE_ICONIFIED) != 0)));
    if (c == "is_focused") return respond(value(Json(gtk_window_is_active(w) != FALSE)));
    if (c == "is_visible")
      return respond(value(Json(gtk_widget_get_visible(GTK_WIDGET(w)) != FALSE)));
    if (c == "is_resizable") return respond(value(Json(gtk_window_get_resizable(w) != FALSE)));
    if (c == "is_decorated") return respond(value(Json(gtk_window_get_decorated(w) != FALSE)));
    // Maximizing is a request to the window manager, so the null answer can reach the page before
    // the state changes, and an immediate is_maximized may still give the old value.
    if (c == "internal_toggle_maximize") {
      if (gtk_window_is_maximized(w)) {
        gtk_window_unmaximize(w);
      } else {
        gtk_window_maximize(w);
      }
      return respond(value(Json(nullptr)));
    }
    // Commands without a branch above are rejected by their full name.
    respond(reject_with(not_available_text(name)));
  }

  WindowHost& host_;
};

}  // namespace

std::unique_ptr<FrameworkServices> make_native_services(WindowHost& host) {
  return std::make_unique<NativeServices>(host);
}

}  // namespace tarnvale_gui::framework
