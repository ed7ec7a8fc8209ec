#pragma once
// A page's <input type=file> goes to the desktop's file chooser portal when the session
// has one, so the desktop's own chooser opens (and sandboxes grant the file); without a
// portal the engine's built-in dialog opens instead.
typedef struct _WebKitWebView WebKitWebView;

namespace zephra::plugins::web_view {

void routeFileChoosersThroughPortal(WebKitWebView* view);

}  // namespace zephra::plugins::web_view
