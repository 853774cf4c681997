// The app scheme: every request is answered from the compiled-in asset table.

#include <libsoup/soup.h>

#include "desktop/config/security_policy.h"
#include "desktop/gtk/window_host.h"

namespace tarnvale_gui::framework {
namespace {

// Runs for each request under the scheme; `data` is the table given to register_app_scheme. A
// missing path is treated as empty, which serve_asset answers with the start page.
void answer_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* assets = static_cast<const AssetTable*>(data);
  const gchar* path = webkit_uri_scheme_request_get_path(request);
  AssetResponse answer = serve_asset(*assets, path != nullptr ? path : "");

  const gsize size = answer.body.size();
  // The stream owns a copy of the bytes; the answer goes out of scope here.
  GBytes* bytes = g_bytes_new(answer.body.data(), size);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  // The stream holds its own reference to the bytes, so the local one is dropped here; the
  // response does the same for the stream below.
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  // Ownership of `headers` passes to the response, so they must not be freed here, unlike
  // `response`, which is released after the request is finished.
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

}  // namespace

// Only the pointer to `assets` is handed over, with no destroy callback, so the table must outlive
// every request the context serves. The const_cast is there because user data is a non-const
// pointer; answer_request reads it as const again.
void register_app_scheme(WebKitWebContext* context, const AssetTable* assets) {
  const std::string scheme(kAppScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer_request,
                                         const_cast<AssetTable*>(assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace tarnvale_gui::framework
