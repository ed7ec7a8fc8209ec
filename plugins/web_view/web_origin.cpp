#include "plugins/web_view/web_origin.h"

#include <webkit/webkit.h>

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
    const auto schemeEnd = origin.find("://");
    if (schemeEnd == std::string::npos) return origin + "/*";
    const auto hostStart = schemeEnd + 3;
    const auto bracket = origin[hostStart] == '[' ? origin.find(']', hostStart) : std::string::npos;
    const auto portColon = origin.find(':', bracket == std::string::npos ? hostStart : bracket);
    return origin.substr(0, portColon) + "/*";
}

}  // namespace zephra::plugins::web_view
