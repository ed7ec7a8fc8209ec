#pragma once
// The web view facility backed by WebKitGTK 6.0.
//
// Create it on the main thread once GTK is initialised (from the Gtk::Application's
// startup or later), after the environment (HOME, XDG_DATA_HOME, XDG_CACHE_HOME) is final:
// the first view creates the shared network session with the folders of that moment.
#include <memory>

#include "plugins/web_view/web_view.h"

namespace zephra::plugins::web_view {

std::unique_ptr<WebViewFacility> createWebKitWebViewFacility();

}  // namespace zephra::plugins::web_view
