// The native dialog service: GTK's file chooser and message dialog, shown
// on the main thread without blocking the loop, answered when the user
// responds.

#include <cctype>

#include "desktop/gtk/window_host.h"
#include "desktop/json_values.h"

namespace tarnvale_gui::framework {
namespace {

// A successful reply. Cancelling a chooser also ends here: it is a success that carries JSON null,
// not a rejection.
Reply value(const Json& json) { return {true, to_json_text(json)}; }

// A missing key and a value of another type both read as false, so {"directory": "true"} does not
// ask for a folder.
bool flag(const nlohmann::json& options, const char* key) {
  const auto it = options.find(key);
  return it != options.end() && it->is_boolean() && it->get<bool>();
}

// The fallback covers only a missing or non-string value. An empty string is returned as it is, so
// "title": "" gives an empty title and not the default one.
std::string text(const nlohmann::json& options, const char* key, std::string fallback) {
  const auto it = options.find(key);
  if (it != options.end() && it->is_string()) return it->get<std::string>();
  return fallback;
}

// "*.[qQ][xX][dD]": GTK 3's patterns are case-sensitive, the filters are not.
std::string caseless_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (const char c : extension) {
    // std::isalpha and its relatives need a value in unsigned char range. A plain char can be
    // negative for non-ASCII bytes, which would be undefined behaviour.
    const auto ch = static_cast<unsigned char>(c);
    if (std::isalpha(ch)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(ch));
      pattern += static_cast<char>(std::toupper(ch));
      pattern += ']';
    } else if (ch == '*' || ch == '?' || ch == '[' || ch == ']') {
      // Inside brackets a glob character stands for itself: "a*" becomes "*.[aA][*]" and matches
      // only a real asterisk.
      pattern += '[';
      pattern += static_cast<char>(ch);
      pattern += ']';
    } else {
      pattern += static_cast<char>(ch);
    }
  }
  return pattern;
}

// Each object in "filters" becomes one entry in the chooser's filter list, in the page's order.
// Entries and extensions of the wrong type are skipped without failing the call.
void add_filters(GtkFileChooser* chooser, const nlohmann::json& options) {
  const auto filters = options.find("filters");
  if (filters == options.end() || !filters->is_array()) return;
  for (const auto& f : *filters) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text(f, "name", "Files").c_str());
    if (const auto exts = f.find("extensions"); exts != f.end() && exts->is_array()) {
      for (const auto& ext : *exts) {
        if (!ext.is_string()) continue;
        std::string e = ext.get<std::string>();
        // Both ".png" and "png" are accepted. With the dot kept, the pattern would start with
        // "*.." and match no ordinary name.
        if (!e.empty() && e.front() == '.') e.erase(0, 1);
        // A lone "*" means any file and bypasses caseless_pattern, which would turn it into
        // "*.[*]". The temporary string behind c_str() lives until the call returns.
        gtk_file_filter_add_pattern(filter, e == "*" ? "*" : caseless_pattern(e).c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
}

// What one open chooser needs when the user finally responds. It holds its own copy of the
// callback, since show_chooser has returned by then.
struct PendingDialog {
  Respond respond;
  bool multiple = false;
  bool save = false;
};

// Takes back ownership of the PendingDialog, so it must run only once per dialog; destroying the
// dialog here ensures that. The page gets an array of paths for a multiple choice, one string for
// a single choice, and null otherwise.
void on_chooser_response(GtkDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
  // Stays null for every response but ACCEPT, which includes closing the dialog by its window
  // frame.
  Json answer(nullptr);
  if (response == GTK_RESPONSE_ACCEPT) {
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    if (pending->multiple) {
      answer = Json::array();
      // The caller owns both the list and the strings in it, so the paths are copied out before
      // g_slist_free_full releases both.
      GSList* names = gtk_file_chooser_get_filenames(chooser);
      for (GSList* n = names; n != nullptr; n = n->next) {
        answer.push_back(std::string(static_cast<char*>(n->data)));
      }
      g_slist_free_full(names, g_free);
    } else if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
      answer = std::string(name);
      g_free(name);
    }
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
  pending->respond(value(answer));
}

// Builds the chooser and returns at once; on_chooser_response answers later. When `save` is set it
// decides the action, title and button whatever "directory" says.
void show_chooser(WindowHost& host, const nlohmann::json& options, bool save,
                  const Respond& respond) {
  const bool directory = flag(options, "directory");
  const GtkFileChooserAction action = save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                  : GTK_FILE_CHOOSER_ACTION_OPEN;
  const std::string title = text(options, "title",
                                 save        ? "Save File"
                                 : directory ? "Choose a Folder"
                                             : "Open File");
  // The buttons are pairs of label and response id, closed by nullptr. The ACCEPT id must match
  // the one on_chooser_response tests.
  GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), host.window, action, "_Cancel",
                                                  GTK_RESPONSE_CANCEL,
                                                  save        ? "_Save"
                                                  : directory ? "_Select"
                                                              : "_Open",
                                                  GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  // GTK does not allow multiple selection in save mode, so the option is ignored there.
  const bool multiple = !save && flag(options, "multiple");
  gtk_file_chooser_set_select_multiple(chooser, multiple ? TRUE : FALSE);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (!directory) add_filters(chooser, options);
  const std::string start = text(options, "defaultPath", "");
  if (!start.empty()) {
    // An existing folder is opened in both modes. Other text is the proposed name when saving,
    // such as "out.png", and the file to preselect when opening.
    if (g_file_test(start.c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(chooser, start.c_str());
    } else if (save) {
      gtk_file_chooser_set_current_name(chooser, start.c_str());
    } else {
      gtk_file_chooser_set_filename(chooser, start.c_str());
    }
  }
  // Ownership passes to the response handler, which frees it.
  auto* pending = new PendingDialog{respond, multiple, save};
  g_signal_connect(dialog, "response", G_CALLBACK(on_chooser_response), pending);
  gtk_widget_show(dialog);
}

void show_message(WindowHost& host, const nlohmann::json& args, const Respond& respond) {
  const std::string message = text(args, "message", "");
  const std::string kind = text(args, "kind", "info");
  // Unknown kinds fall back to the information style.
  const GtkMessageType type = kind == "error"     ? GTK_MESSAGE_ERROR
                              : kind == "warning" ? GTK_MESSAGE_WARNING
                                                  : GTK_MESSAGE_INFO;
  // The message is passed as an argument to "%s", so a percent sign in it, as in "50% done", is
  // not read as a format directive.
  GtkWidget* dialog = gtk_message_dialog_new(host.window, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK,
                                             "%s", message.c_str());
  const std::string title = text(args, "title", "");
  if (!title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  auto* pending = new Respond(respond);
  // The response id is ignored: pressing OK and closing the dialog both answer true.
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint, gpointer data) {
                     std::unique_ptr<Respond> r(static_cast<Respond*>(data));
                     gtk_widget_destroy(GTK_WIDGET(d));
                     (*r)(value(Json(true)));
                   }),
                   pending);
  gtk_widget_show(dialog);
}

}  // namespace

bool dialog_call(WindowHost& host, const ServiceCall& call, const Respond& respond) {
  // Returning false leaves `respond` uncalled, so the caller must still answer. With dialogs
  // switched off, NativeServices::call then rejects the call as not available.
  if (call.service != "dialog" || !host.dialogs) return false;
  const auto options_it = call.args.find("options");
  // A missing or non-object "options" becomes an empty object, so the helpers fall back to their
  // defaults.
  const nlohmann::json options = options_it != call.args.end() && options_it->is_object()
                                     ? *options_it
                                     : nlohmann::json::object();
  if (call.command == "open") {
    show_chooser(host, options, false, respond);
    return true;
  }
  if (call.command == "save") {
    show_chooser(host, options, true, respond);
    return true;
  }
  if (call.command == "message") {
    // Message fields are read from the arguments themselves, not from "options".
    show_message(host, call.args, respond);
    return true;
  }
  return false;
}

}  // namespace tarnvale_gui::framework
