#pragma once
// A page's <input type=file> goes to the desktop's file chooser portal when the session
// has one, so the desktop's own chooser opens (and sandboxes grant the file); without a
// portal the engine's built-in dialog opens instead. Nothing here waits on the bus: the UI
// thread answers the engine at once and the portal's answer comes later.
typedef struct _WebKitWebView WebKitWebView;

namespace zephra::plugins::web_view {

void routeFileChoosersThroughPortal(WebKitWebView* view);

// Whether a page's chooser goes to the portal now. Found out asynchronously from the first
// routed view on and followed while the portal comes and goes.
bool fileChooserPortalAvailable();

}  // namespace zephra::plugins::web_view
