#include "app/notifications/notification_target.h"

#include <glib.h>

#include <memory>

namespace zephra::app {
namespace {

using UriPtr = std::unique_ptr<GUri, decltype(&g_uri_unref)>;

// Parts stay as written; the scheme's default port is filled in, so ":443" and nothing
// compare equal. Relaxed, as for openExternal: a stray "%" or space is still an address.
constexpr auto uriFlags = GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE | G_URI_FLAGS_PARSE_RELAXED);

bool sameText(const char* a, const char* b, bool ignoreCase) {
    if (!a || !b) return a == b;
    return ignoreCase ? g_ascii_strcasecmp(a, b) == 0 : g_strcmp0(a, b) == 0;
}

// The user part takes part too: "https://evil.example\@server/" is the server's host to
// URI rules, while browsers end the host at the backslash.
bool sameOrigin(GUri* target, GUri* server) {
    return g_uri_get_host(target) && sameText(g_uri_get_scheme(target), g_uri_get_scheme(server), true) &&
           sameText(g_uri_get_host(target), g_uri_get_host(server), true) && g_uri_get_port(target) == g_uri_get_port(server) &&
           sameText(g_uri_get_userinfo(target), g_uri_get_userinfo(server), false);
}

}  // namespace

std::optional<std::string> notificationTargetUrl(const std::string& payload, const std::string& baseUrl) {
    UriPtr base(g_uri_parse(baseUrl.c_str(), uriFlags, nullptr), g_uri_unref);
    if (!base) return std::nullopt;
    UriPtr target(g_uri_parse_relative(base.get(), payload.c_str(), uriFlags, nullptr), g_uri_unref);
    // The active tab may show another site, and a page's notification must not send it
    // anywhere but its own server: "@evil.example/" is a path there, never a host.
    if (!target || !sameOrigin(target.get(), base.get())) return std::nullopt;
    gchar* url = g_uri_to_string(target.get());
    std::string text = url ? url : "";
    g_free(url);
    return text;
}

}  // namespace zephra::app
