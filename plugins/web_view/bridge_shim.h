#pragma once
// The page side of the bridge: `window.zephraDesktop.callHandler(name, ...args)`, injected
// at document start into top-level documents of the server's origin only. Each call posts
// the text "<token>\n<origin>\n<call>" (origin: the document's self.origin at document
// start; call: {"name":...,"args":[...]} as JSON) to the view's script message handler and
// returns a promise of the object that the JSON text of the reply describes.
#include <string>

namespace zephra::plugins::web_view {

inline constexpr const char* bridgeMessageHandlerName = "zephraBridge";

// The shim's source with the view's token and the one origin it serves built in.
std::string bridgeShimScript(const std::string& token, const std::string& origin);

}  // namespace zephra::plugins::web_view
