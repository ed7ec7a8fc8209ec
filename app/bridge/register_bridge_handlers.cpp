#include "app/bridge/register_bridge_handlers.h"

#include <glib.h>

#include "app/support/text.h"

namespace zephra::app {

std::optional<std::string> originOf(const std::string& url) {
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return std::nullopt;
    std::string scheme = g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "";
    std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    int port = g_uri_get_port(uri);
    g_uri_unref(uri);
    if (scheme.empty() || host.empty()) return std::nullopt;
    scheme = asciiLowerCase(scheme);
    // The engine reports international host names in their ASCII form.
    if (gchar* ascii = g_hostname_to_ascii(host.c_str())) {
        host = ascii;
        g_free(ascii);
    }
    host = asciiLowerCase(host);
    if (port < 0) port = scheme == "https" ? 443 : scheme == "http" ? 80 : 0;
    return scheme + "://" + host + ":" + std::to_string(port);
}

namespace {

// Text that is not UTF-8 (a path or a token from a file) must not cost the page its answer.
std::string answerText(const Json& answer) { return answer.dump(-1, ' ', false, Json::error_handler_t::replace); }

Task<void> answerCall(BridgeDispatcher& dispatcher, std::string name, Json args, std::string tabId,
                      std::function<void(std::string)> reply) {
    Json answer = co_await dispatcher.dispatch(std::move(name), std::move(args), std::move(tabId));
    reply(answerText(answer));
}

}  // namespace

void registerBridgeHandlers(plugins::web_view::WebViewController& view, BridgeDispatcher& dispatcher, const std::string& tabId,
                            std::function<std::string()> serverBaseUrl) {
    view.setBridgeHandler([&dispatcher, tabId, serverBaseUrl](const plugins::web_view::BridgeMessage& message,
                                                             std::function<void(std::string)> reply) {
        const std::string base = serverBaseUrl();
        const auto allowed = originOf(base);
        const bool fromServer = allowed && originOf(message.pageUrl) == allowed;
        if (!message.tokenValid || !fromServer || message.size > maxBridgeMessageBytes) {
            return reply(answerText(_err("bridge calls are accepted only from " + (allowed ? *allowed : base) +
                              " through the page's own bridge, at most 1 MiB per call")));
        }
        Json call = Json::parse(message.json, nullptr, false);
        if (call.is_discarded() || !call.is_object() || !call.contains("name") || !call["name"].is_string()) {
            return reply(answerText(_err("malformed bridge call")));
        }
        const std::string name = call["name"].get<std::string>();
        const Json args = normalizeBridgeArgs(call.value("args", Json::array()));
        answerCall(dispatcher, name, args, tabId, std::move(reply)).detach();
    });
}

}  // namespace zephra::app
