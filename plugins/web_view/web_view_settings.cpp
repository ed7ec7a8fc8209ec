#include "plugins/web_view/web_view_settings.h"

#include <webkit/webkit.h>

#include "plugins/web_view/software_rendering.h"
#include "plugins/web_view/web_view_build_settings.h"

#include <cstdlib>
#include <string>

namespace zephra::plugins::web_view {

// Only what differs from WebKit's defaults, or what the application relies on, is named;
// the user agent stays WebKit's own, without an application name.
WebKitSettings* newPersistentWebViewSettings() {
    return webkit_settings_new_with_settings(
        "enable-javascript", TRUE,
        // Sign-in flows open their window from script, often after an await.
        "javascript-can-open-windows-automatically", TRUE,
        "media-playback-requires-user-gesture", TRUE,
        "enable-developer-extras", developerToolsEnabled() ? TRUE : FALSE,
        "zoom-text-only", FALSE,
        // Pages ask for the microphone, camera and screen; every request is the user's to decide.
        "enable-media-stream", TRUE,
        "enable-webrtc", TRUE,
        "enable-mock-capture-devices", mockCaptureDevicesEnabled() ? TRUE : FALSE,
        "hardware-acceleration-policy",
        drawWebViewsWithoutGl() ? WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER : WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS,
        nullptr);
}

bool developerToolsEnabled() {
    const char* value = std::getenv(developerToolsVariable);
    return value && std::string(value) == "1";
}

bool mockCaptureDevicesEnabled() {
    if (!mockCaptureDevicesAllowed) return false;
    const char* value = std::getenv(mockCaptureDevicesVariable);
    return value && std::string(value) == "1";
}

}  // namespace zephra::plugins::web_view
