#pragma once
// A page's <input type=file>, and the question where to save a download, go to the
// desktop's file chooser portal when the session has one, so the desktop's own chooser
// opens (and sandboxes grant the file); without a portal GTK's own dialog opens instead. Nothing here waits on the bus: the UI
// thread answers the engine at once and the portal's answer comes later.
#include <functional>
#include <optional>
#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;

namespace zephra::plugins::web_view {

void routeFileChoosersThroughPortal(WebKitWebView* view);

// Whether a page's chooser goes to the portal now. Found out asynchronously from the first
// routed view on and followed while the portal comes and goes.
bool fileChooserPortalAvailable();

// Asks where to save `name`, starting in `folder`, in the desktop's chooser (the portal's
// SaveFile where there is one, GTK's own dialog otherwise) over `near`'s window; `chosen`
// gets the path, or nothing when the user cancelled or the portal failed.
void chooseSaveLocation(GtkWidget* near, const std::string& folder, const std::string& name,
                        std::function<void(std::optional<std::string> path)> chosen);

}  // namespace zephra::plugins::web_view
