/*
 * Opens the one window, connects its page to the native services and runs the GTK loop until the
 * window is destroyed. Builder::run assembles a Runtime on its own stack and hands its address to
 * the signal handlers, so it has to stay in place while the loop runs. A page message enters
 * through on_message, passes through the page channel, and its answer returns to WebKit on the
 * main thread. Events travel the other way, through emit_to_page. Handlers, scripts and the app
 * scheme are all set up before the first page load.
 */
#include "desktop/gtk/framework.h"

#include <memory>

#include "desktop/bridge/bridge_scripts.h"
#include "desktop/config/security_policy.h"
#include "desktop/gtk/main_thread.h"
#include "desktop/gtk/window_host.h"
#include "desktop/json_values.h"

namespace tarnvale_gui::framework {
namespace {

// Must equal the detail after "::" in the signal name that run connects, or messages would not
// reach on_message.
constexpr const char* kChannelName = "tarnvale";

// Each member is built from ones above it, so the order matters: destruction runs in reverse and
// the channel goes before the services it was given.
struct Runtime {
  WindowHost host;
  std::unique_ptr<FrameworkServices> native;
  std::unique_ptr<CoreServices> core;
  std::unique_ptr<PageChannel> channel;
};

// One page message: routed through the channel, answered on the main thread.
gboolean on_message(WebKitUserContentManager* /*manager*/, JSCValue* message,
                    WebKitScriptMessageReply* reply, gpointer data) {
  auto& rt = *static_cast<Runtime*>(data);
  // A message that is not a string goes to the channel as empty text instead of being dropped, so
  // the channel still decides the answer.
  gchar* text = jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr;
  const std::string message_text = text != nullptr ? text : "";
  g_free(text);

  // The answer can come after this handler has returned, so the reply and the context each get a
  // reference. The posted closure drops each of them once, which relies on the callback being
  // called exactly once.
  webkit_script_message_reply_ref(reply);
  JSCContext* context = jsc_value_get_context(message);
  g_object_ref(context);
  const char* uri = webkit_web_view_get_uri(rt.host.view);
  const CallOrigin origin{rt.host.config->window.label, uri != nullptr ? uri : ""};
  rt.channel->handle(message_text, origin, [reply, context](const Reply& answer) {
    // The answer may arrive on a worker thread, while the JSC and WebKit calls belong on the main
    // one. The envelope is built first and captured by value, because `answer` is only a
    // reference.
    post_to_main([reply, context, envelope = reply_envelope(answer)] {
      JSCValue* value = jsc_value_new_string(context, envelope.c_str());
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    });
  });
  // TRUE tells WebKit that the reply is taken care of, even if it is sent later.
  return TRUE;
}

// Only the app's own scheme may load; every other navigation, and every new
// window, is refused.
gboolean on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer /*data*/) {
  // FALSE leaves response decisions to WebKit's default handling.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const gchar* uri = webkit_uri_request_get_uri(request);
    if (uri != nullptr && is_local_content(uri)) {
      webkit_policy_decision_use(decision);
      return TRUE;
    }
  }
  // Reached by new-window requests and by navigations whose address is missing or not local.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// The scripts run in the top frame only, at document start, ahead of the page's own scripts.
void add_bridge_scripts(WebKitUserContentManager* manager) {
  for (const BridgeScript& script : bridge_scripts()) {
    const std::string source(script.source);
    WebKitUserScript* user_script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, user_script);
    webkit_user_script_unref(user_script);
  }
}

// Gives the automation session the existing view, so tests drive the real window.
WebKitWebView* on_automation_view(WebKitAutomationSession* /*session*/, gpointer data) {
  return static_cast<Runtime*>(data)->host.view;
}

// Describes the application to a new automation session and passes the Runtime on, so that
// on_automation_view can find the view.
void on_automation_started(WebKitWebContext* /*context*/, WebKitAutomationSession* session,
                           gpointer data) {
  auto& rt = *static_cast<Runtime*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, rt.host.config->identity.product_name.c_str());
  const SemanticVersion& v = rt.host.config->identity.version;
  webkit_application_info_set_version(info, static_cast<guint64>(v.major),
                                      static_cast<guint64>(v.minor), static_cast<guint64>(v.patch));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_view), data);
}

void set_icon(GtkWindow* window, const WindowIconPixels& icon) {
  // The bytes are not copied. The pixels live in the AppConfig given to run, which must outlast
  // the icon.
  GBytes* bytes = g_bytes_new_static(icon.data(), icon.size());
  // Four bytes per pixel, RGBA with 8 bits each, and no padding between rows: an edge of 32 would
  // give a row stride of 128.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, kWindowIconEdge,
                                                kWindowIconEdge, 4 * kWindowIconEdge);
  g_bytes_unref(bytes);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
}

}  // namespace

void emit_to_page(WindowHost& host, const std::string& event, const std::string& payload_json) {
  // The view is null until run creates it and again after the loop ends.
  if (host.view == nullptr || !host.events.has_listeners(event)) return;
  // Only the event name is quoted here. The payload is inserted verbatim and must already be valid
  // JSON: event "a" with payload null gives {"event":"a","payload":null}.
  const std::string message = "{\"event\":" + quoted(event) + ",\"payload\":" + payload_json + "}";
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert_value(&arguments, "message", g_variant_new_string(message.c_str()));
  // The message is a named argument of the function, not part of its source, so quotes in a
  // payload cannot change the script. No callback is passed, so a failure in the page goes
  // unreported.
  static constexpr char kBody[] = "window.__TARNVALE_IPC__.deliver(message);";
  webkit_web_view_call_async_javascript_function(host.view, kBody, -1,
                                                 g_variant_dict_end(&arguments), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
}

Builder& Builder::dialog_service() {
  dialogs_ = true;
  return *this;
}

Builder& Builder::invoke_handler(PageChannel::Invoke invoke) {
  invoke_ = std::move(invoke);
  return *this;
}

std::optional<std::string> Builder::run(const AppConfig& config, const RunOptions& options) {
  // Unlike gtk_init, this returns FALSE when there is no display, which lets run report the
  // problem instead of ending the process.
  if (!gtk_init_check(nullptr, nullptr)) return std::string("cannot open the display");
  g_set_prgname(config.identity.package_name.c_str());
  g_set_application_name(config.identity.product_name.c_str());

  Runtime rt;
  rt.host.config = &config;
  rt.host.dialogs = dialogs_;
  // The host is passed by reference while its window and view are still null. Both are filled in
  // before the page loads and can make calls.
  rt.native = make_native_services(rt.host);
  rt.core = std::make_unique<CoreServices>(config.identity, rt.host.events, *rt.native);
  PageChannel::Invoke invoke =
      invoke_ ? invoke_ : [](const CommandMessage& /*message*/) { return false; };
  rt.channel = std::make_unique<PageChannel>(config.grants, std::move(invoke), *rt.core);

  WebKitWebContext* context = webkit_web_context_get_default();
  register_app_scheme(context, &config.assets);
  if (options.allow_automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &rt);
  }

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  add_bridge_scripts(manager);
  // Connected before the handler is registered, so no message can arrive with nobody listening.
  g_signal_connect(manager, "script-message-with-reply-received::tarnvale", G_CALLBACK(on_message),
                   &rt);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kChannelName,
                                                                         nullptr);

  // The context and automation flag can only be set at construction, hence g_object_new.
  rt.host.view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager,
      "is-controlled-by-automation", options.allow_automation ? TRUE : FALSE, nullptr));
  g_object_unref(manager);
  g_signal_connect(rt.host.view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  install_drag_and_drop(rt.host);

  const WindowConfig& wc = config.window;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  rt.host.window = GTK_WINDOW(window);
  gtk_window_set_title(rt.host.window, wc.title.c_str());
  gtk_window_set_default_size(rt.host.window, wc.width, wc.height);
  gtk_window_set_resizable(rt.host.window, wc.resizable ? TRUE : FALSE);
  GdkGeometry limits{};
  // GDK_HINT_MIN_SIZE makes GTK read only the two minimum fields; the zeros elsewhere have no
  // effect.
  limits.min_width = wc.min_width;
  limits.min_height = wc.min_height;
  gtk_window_set_geometry_hints(rt.host.window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  // The web view's own request keeps the minimum even where no window
  // manager applies the hints.
  gtk_widget_set_size_request(GTK_WIDGET(rt.host.view), wc.min_width, wc.min_height);
  if (wc.centred) gtk_window_set_position(rt.host.window, GTK_WIN_POS_CENTER);
  set_icon(rt.host.window, config.icon);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(rt.host.view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  webkit_web_view_load_uri(rt.host.view, wc.url.c_str());
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(GTK_WIDGET(rt.host.view));
  gtk_main();
  // The view was destroyed along with the window. Clearing the pointer makes a late emit_to_page
  // return early.
  rt.host.view = nullptr;
  return std::nullopt;
}

}  // namespace tarnvale_gui::framework
