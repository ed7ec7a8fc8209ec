#pragma once
// Trims the engine's context menu to what makes sense in a tab of this client: no entries
// that open new windows (pages open tabs here), no "Inspect Element" unless developer
// tools are on, and "Open Link in Browser" for web links.
typedef struct _WebKitContextMenu WebKitContextMenu;
typedef struct _WebKitWebView WebKitWebView;

namespace zephra::plugins::web_view {

inline constexpr const char* openLinkInBrowserLabel = "Open Link in Browser";

void applyContextMenuPolicy(WebKitWebView* view);

// The trimming itself: `linkUri` is the link under the pointer, or null.
void trimContextMenu(WebKitContextMenu* menu, const char* linkUri, bool developerTools);

}  // namespace zephra::plugins::web_view
