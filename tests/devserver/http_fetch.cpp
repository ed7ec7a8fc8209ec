#include "tests/devserver/http_fetch.h"

#include <libsoup/soup.h>
#include <strings.h>

#include "devserver/turn_main_context.h"

namespace zephra::testing {

std::optional<std::string> FetchResult::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return std::nullopt;
}

FetchResult fetch(SoupSession* session, const std::string& url, const FetchOptions& options) {
    FetchResult result;
    SoupMessage* message = soup_message_new(options.method.c_str(), url.c_str());
    if (!message) return result;
    if (options.body) {
        GBytes* body = g_bytes_new(options.body->data(), options.body->size());
        soup_message_set_request_body_from_bytes(message, "application/json", body);
        g_bytes_unref(body);
    }
    SoupMessageHeaders* requestHeaders = soup_message_get_request_headers(message);
    for (const auto& [name, value] : options.headers) soup_message_headers_append(requestHeaders, name.c_str(), value.c_str());
    if (!options.followRedirects) soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);

    struct Pending {
        bool done = false;
        GBytes* body = nullptr;
    } pending;
    GCancellable* cancellable = g_cancellable_new();
    soup_session_send_and_read_async(
        session, message, G_PRIORITY_DEFAULT, cancellable,
        [](GObject* source, GAsyncResult* asyncResult, gpointer data) {
            auto* state = static_cast<Pending*>(data);
            state->body = soup_session_send_and_read_finish(SOUP_SESSION(source), asyncResult, nullptr);
            state->done = true;
        },
        &pending);
    if (!devserver::turnMainContextUntil([&] { return pending.done; }, patience)) {
        // The callback points into this frame: let it run, cancelled, before returning.
        g_cancellable_cancel(cancellable);
        devserver::turnMainContextUntil([&] { return pending.done; }, patience);
    }
    g_object_unref(cancellable);

    if (pending.body) {
        result.completed = true;
        result.status = soup_message_get_status(message);
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(pending.body, &size));
        if (data) result.body.assign(data, size);
        g_bytes_unref(pending.body);
        soup_message_headers_foreach(
            soup_message_get_response_headers(message),
            [](const char* name, const char* value, gpointer headers) {
                static_cast<decltype(result.headers)*>(headers)->emplace_back(name, value);
            },
            &result.headers);
        result.finalPath = g_uri_get_path(soup_message_get_uri(message));
    }
    g_object_unref(message);
    return result;
}

}  // namespace zephra::testing
