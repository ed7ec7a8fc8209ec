#include "app/notifications/notification_target.h"

#include <glib.h>

namespace zephra::app {

std::string notificationTargetUrl(const std::string& payload, const std::string& baseUrl) {
    // Relaxed, as for openExternal: an address with a stray "%" is still absolute.
    GUri* uri = g_uri_parse(payload.c_str(), G_URI_FLAGS_PARSE_RELAXED, nullptr);
    const bool absolute = uri && g_uri_get_scheme(uri);
    if (uri) g_uri_unref(uri);
    return absolute ? payload : baseUrl + payload;
}

}  // namespace zephra::app
