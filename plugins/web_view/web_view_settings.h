#pragma once
// The settings every web view of the application is created with, tab or pop-up alike.
typedef struct _WebKitSettings WebKitSettings;

namespace zephra::plugins::web_view {

// A new settings object; the caller owns the reference.
WebKitSettings* newPersistentWebViewSettings();

}  // namespace zephra::plugins::web_view
