#include "plugins/web_view/web_origin.h"

#include <webkit/webkit.h>

#include "common/web_address.h"

namespace zephra::plugins::web_view {

std::optional<std::string> webOriginOf(const std::string& url) {
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(url.c_str());
    if (!origin) return std::nullopt;
    std::optional<std::string> text;
    const char* protocol = webkit_security_origin_get_protocol(origin);
    const char* host = webkit_security_origin_get_host(origin);
    const bool web = protocol && (g_str_equal(protocol, "http") || g_str_equal(protocol, "https"));
    if (web && host && *host) {
        if (gchar* serialised = webkit_security_origin_to_string(origin)) {
            text = serialised;
            g_free(serialised);
        }
    }
    webkit_security_origin_unref(origin);
    return text;
}

std::string userScriptPatternFor(const std::string& origin) {
    // Patterns name scheme and host only; the shim compares the whole origin, port included.
    const auto parts = partsOf(origin);
    if (!parts || parts->host.empty()) return origin + "/*";
    return parts->scheme + "://" + hostAsWritten(*parts) + "/*";
}

}  // namespace zephra::plugins::web_view
