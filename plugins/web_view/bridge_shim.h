#pragma once
// The page side of the bridge: `window.zephraDesktop.callHandler(name, ...args)`, injected
// at document start into the top frame only. Each call posts the JSON text
// {"token":..., "url":..., "name":..., "args":[...]} (url: the calling document's address)
// to the view's script message handler and returns a promise of the object that the JSON
// text of the reply describes.
#include <string>

namespace zephra::plugins::web_view {

inline constexpr const char* bridgeMessageHandlerName = "zephraBridge";

// The shim's source with the view's token built in.
std::string bridgeShimScript(const std::string& token);

}  // namespace zephra::plugins::web_view
