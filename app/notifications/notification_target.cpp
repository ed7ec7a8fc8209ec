#include "app/notifications/notification_target.h"

#include <glib.h>

#include <optional>

namespace zephra::app {

std::optional<std::string> notificationTargetUrl(const std::string& payload, const std::string& baseUrl) {
    // Relaxed, as for openExternal: an address with a stray "%" is still absolute.
    GUri* uri = g_uri_parse(payload.c_str(), G_URI_FLAGS_PARSE_RELAXED, nullptr);
    const std::string scheme = uri && g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "";
    if (uri) g_uri_unref(uri);
    if (scheme.empty()) return baseUrl + payload;
    // The active tab may show another site: a "javascript:" or "data:" target would run
    // there with that site's rights. Only web pages open in a tab.
    if (g_ascii_strcasecmp(scheme.c_str(), "http") == 0 || g_ascii_strcasecmp(scheme.c_str(), "https") == 0) return payload;
    return std::nullopt;
}

}  // namespace zephra::app
