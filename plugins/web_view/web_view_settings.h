#pragma once
// The settings every web view of the application is created with, tab or pop-up alike.
typedef struct _WebKitSettings WebKitSettings;

namespace zephra::plugins::web_view {

// A new settings object; the caller owns the reference.
WebKitSettings* newPersistentWebViewSettings();

// The engine's inspector ("Inspect Element") is for developers of the hosted application
// only: it is on when the user turned developer tools on in the preferences, or when the
// program runs with ZEPHRA_DEVELOPER_TOOLS=1 in its environment.
bool developerToolsEnabled();
// The preference; every live view follows at once.
void chooseDeveloperTools(bool enabled);
// The preference for how views draw; ZEPHRA_WEB_ACCELERATION, when set, still decides.
// Views made from now on follow it.
void chooseAcceleration(int policyChoice);  // -1 off, 0 automatic, 1 on
inline constexpr const char* developerToolsVariable = "ZEPHRA_DEVELOPER_TOOLS";

// The engine's stand-in microphone, camera and screen, for tests: on when the program runs
// with ZEPHRA_MOCK_CAPTURE_DEVICES=1 and was built to allow it (release builds are not).
bool mockCaptureDevicesEnabled();
inline constexpr const char* mockCaptureDevicesVariable = "ZEPHRA_MOCK_CAPTURE_DEVICES";

}  // namespace zephra::plugins::web_view
