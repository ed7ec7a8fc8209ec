#pragma once
// Connects a tab's web view to the dispatcher. Only the view's own shim, on a page of
// the configured server's origin, may call; everything else is refused unchanged.
#include <functional>
#include <optional>
#include <string>

#include "app/bridge/bridge_dispatcher.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {

inline constexpr std::size_t maxBridgeMessageBytes = 1024 * 1024;

// "scheme://host:port" with the scheme's default port filled in; nothing for a URL
// without scheme or host.
std::optional<std::string> originOf(const std::string& url);

// `serverBaseUrl` is read at every call, so a changed base URL moves the allowed origin.
void registerBridgeHandlers(plugins::web_view::WebViewController& view, BridgeDispatcher& dispatcher, const std::string& tabId,
                            std::function<std::string()> serverBaseUrl);

}  // namespace zephra::app
