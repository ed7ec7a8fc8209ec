#include "plugins/web_view/web_view_settings.h"

#include <webkit/webkit.h>

#include "plugins/web_view/software_rendering.h"
#include "plugins/web_view/web_view_build_settings.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace zephra::plugins::web_view {
namespace {

bool developerToolsChosen = false;
int accelerationChoice = 0;

// Every settings object a live view holds, so that a change of the inspector reaches them.
std::vector<WebKitSettings*>& liveSettings() {
    static std::vector<WebKitSettings*> settings;
    return settings;
}

void forget(gpointer, GObject* gone) {
    std::erase(liveSettings(), reinterpret_cast<WebKitSettings*>(gone));
}

bool drawWithoutGl() {
    if (std::getenv(webAccelerationVariable) || accelerationChoice == 0) return drawWebViewsWithoutGl();
    return accelerationChoice < 0;
}

}  // namespace

// Only what differs from WebKit's defaults, or what the application relies on, is named;
// the user agent stays WebKit's own, without an application name.
WebKitSettings* newPersistentWebViewSettings() {
    WebKitSettings* settings = webkit_settings_new_with_settings(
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
        drawWithoutGl() ? WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER : WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS,
        nullptr);
    liveSettings().push_back(settings);
    g_object_weak_ref(G_OBJECT(settings), forget, nullptr);
    return settings;
}

void chooseDeveloperTools(bool enabled) {
    developerToolsChosen = enabled;
    for (auto* settings : liveSettings()) webkit_settings_set_enable_developer_extras(settings, developerToolsEnabled());
}

void chooseAcceleration(int policyChoice) { accelerationChoice = policyChoice; }

bool developerToolsEnabled() {
    const char* value = std::getenv(developerToolsVariable);
    return developerToolsChosen || (value && std::string(value) == "1");
}

bool mockCaptureDevicesEnabled() {
    if (!mockCaptureDevicesAllowed) return false;
    const char* value = std::getenv(mockCaptureDevicesVariable);
    return value && std::string(value) == "1";
}

}  // namespace zephra::plugins::web_view
