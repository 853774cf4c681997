// File drags onto the window. The web view's drag signals are taken here,
// before WebKit's own handlers run, so the page gets enter / over / drop /
// leave notifications with the paths and the web view never opens a file.

#include <vector>

#include "desktop/bridge/drop_paths.h"
#include "desktop/gtk/window_host.h"

namespace tarnvale_gui::framework {
namespace {

// GTK sends a leave right before every drop; a leave is only reported when
// no drop follows within this time.
constexpr guint kLeaveHoldMs = 120;

struct DragState {
  WindowHost* host = nullptr;
  bool inside = false;    // between the first motion and the leave or drop
  bool entered = false;   // "enter" reported
  bool dropping = false;  // data asked for a drop
  guint leave_timer = 0;
  double x = 0, y = 0;
};

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

bool offers_files(GdkDragContext* context) {
  for (GList* t = gdk_drag_context_list_targets(context); t != nullptr; t = t->next) {
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list_atom()) return true;
  }
  return false;
}

void report(DragState& s, DragKind kind, const std::vector<std::string>& paths) {
  emit_to_page(*s.host, std::string(kDragDropEvent), drag_drop_payload(kind, paths, s.x, s.y));
}

void cancel_leave(DragState& s) {
  if (s.leave_timer != 0) g_source_remove(s.leave_timer);
  s.leave_timer = 0;
}

void reset(DragState& s) {
  cancel_leave(s);
  s.inside = s.entered = s.dropping = false;
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                   gpointer data) {
  auto& s = *static_cast<DragState*>(data);
  if (!offers_files(context)) {
    gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
    return TRUE;  // not a file drag: nothing for the web view to open either
  }
  cancel_leave(s);
  s.x = x, s.y = y;
  if (!s.inside) {
    s.inside = true;
    gtk_drag_get_data(widget, context, uri_list_atom(), time);  // "enter" waits for the paths
  } else if (s.entered) {
    report(s, DragKind::kOver, {});
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void on_leave(GtkWidget* widget, GdkDragContext* /*context*/, guint /*time*/, gpointer data) {
  g_signal_stop_emission_by_name(widget, "drag-leave");
  auto& s = *static_cast<DragState*>(data);
  if (!s.inside || s.leave_timer != 0) return;
  s.leave_timer = g_timeout_add(
      kLeaveHoldMs,
      [](gpointer d) -> gboolean {
        auto& state = *static_cast<DragState*>(d);
        state.leave_timer = 0;
        if (state.entered) report(state, DragKind::kLeave, {});
        reset(state);
        return G_SOURCE_REMOVE;
      },
      &s);
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                 gpointer data) {
  auto& s = *static_cast<DragState*>(data);
  cancel_leave(s);
  if (!offers_files(context)) {
    gtk_drag_finish(context, FALSE, FALSE, time);
    reset(s);
    return TRUE;
  }
  s.x = x, s.y = y;
  s.dropping = true;
  gtk_drag_get_data(widget, context, uri_list_atom(), time);
  return TRUE;
}

void on_data(GtkWidget* widget, GdkDragContext* context, gint x, gint y, GtkSelectionData* data,
             guint /*info*/, guint time, gpointer user) {
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  auto& s = *static_cast<DragState*>(user);
  std::vector<std::string> paths;
  const gint length = gtk_selection_data_get_length(data);
  if (length > 0) {
    const auto* bytes = reinterpret_cast<const char*>(gtk_selection_data_get_data(data));
    paths = paths_from_uri_list(std::string_view(bytes, static_cast<std::size_t>(length)));
  }
  if (s.dropping) {
    s.x = x, s.y = y;
    if (!s.entered) report(s, DragKind::kEnter, paths);  // a drop without any motion first
    report(s, DragKind::kDrop, paths);
    gtk_drag_finish(context, TRUE, FALSE, time);
    reset(s);
    return;
  }
  if (s.inside && !s.entered) {
    s.entered = true;
    report(s, DragKind::kEnter, paths);
  }
}

}  // namespace

void install_drag_and_drop(WindowHost& host) {
  auto* state = new DragState{};
  state->host = &host;
  GtkWidget* view = GTK_WIDGET(host.view);
  // Connected (not after): these run before the web view's class handlers.
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), state);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), state);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), state);
  g_object_set_data_full(G_OBJECT(view), "tarnvale-drag-state", state, [](gpointer p) {
    auto* s = static_cast<DragState*>(p);
    cancel_leave(*s);
    delete s;
  });
}

}  // namespace tarnvale_gui::framework
