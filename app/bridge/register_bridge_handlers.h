#pragma once
// Connects a tab's web view to the dispatcher. Only the view's own shim, in a document of
// the configured server's origin, may call; everything else is refused unchanged.
#include <functional>
#include <optional>
#include <string>

#include "app/bridge/bridge_dispatcher.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {

// The bridge's view of the server: its base URL (where the shim goes) and its origin as the
// engine computes it (what calls must come from). The base URL is read when registering,
// the origin at every call.
struct BridgeServer {
    std::function<std::string()> baseUrl;
    std::function<std::optional<std::string>()> origin;
};

// Registering again (after a change of the base URL) moves the shim to the new origin.
void registerBridgeHandlers(plugins::web_view::WebViewController& view, BridgeDispatcher& dispatcher, const std::string& tabId,
                            BridgeServer server);

}  // namespace zephra::app
