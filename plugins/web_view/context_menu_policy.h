#pragma once
// Trims the engine's context menu to what makes sense in a tab of this client: no entries
// that open new windows (pages open tabs here), no "Inspect Element" unless developer
// tools are on, and "Open Link in Browser" for web links.
typedef struct _WebKitWebView WebKitWebView;

namespace zephra::plugins::web_view {

inline constexpr const char* openLinkInBrowserLabel = "Open Link in Browser";

void applyContextMenuPolicy(WebKitWebView* view);

}  // namespace zephra::plugins::web_view
