#include "plugins/web_view/bridge_shim.h"

#include <nlohmann/json.hpp>

#include "plugins/web_view/bridge_message.h"

namespace zephra::plugins::web_view {

// Calls and answers cross the engine boundary as JSON text: WebKit does not keep the
// member order of objects it carries between the page and the application.
//
// The origin is taken at document start, before page scripts run, and the engine's
// allow-list matches hosts only: a document of another port, or one whose origin is opaque
// (a sandboxed page on the server's address), gets no bridge at all.
//
// The token lives only in this closure and never passes through anything a page can
// hook (the message text is assembled around it, not serialised from an object holding
// it, so no toJSON sees it). Everything the shim calls later is captured before page
// scripts run. The API object is frozen and the window property is neither writable nor
// configurable.
//
// A window that a page opened gets no bridge. WebKit runs it with its opener's user
// content (related views share it in the web process), so without this check its pages
// would call the bridge with the opener's token. At document start the page has had no
// chance to clear its opener.
std::string bridgeShimScript(const std::string& token, const std::string& origin) {
    const std::string quotedOrigin = nlohmann::json(origin).dump();
    const std::string tooLarge = nlohmann::json(bridgeMessageTooLargeAnswer).dump();
    return R"JS((function () {
  'use strict';
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.zephraBridge;
  var origin = self.origin;
  if (!channel || window.opener !== null || window.top !== window.self || origin !== )JS" + quotedOrigin + R"JS() return;
  var post = channel.postMessage.bind(channel);
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var apply = Reflect.apply;
  var then = Promise.prototype.then;
  var resolve = Promise.resolve.bind(Promise);
  var reject = Promise.reject.bind(Promise);
  var limit = )JS" + std::to_string(maxBridgeMessageBytes) + R"JS(;
  var tooLarge = )JS" + tooLarge + R"JS(;
  var head = ')JS" + token + R"JS(\n' + origin + '\n';
  function json(value) {
    var text = stringify(value);
    return typeof text === 'string' ? text : 'null';
  }
  function decode(answer) {
    return typeof answer === 'string' ? parse(answer) : answer;
  }
  var api = Object.freeze({
    callHandler: function (name, ...args) {
      try {
        var message = head + '{"name":' + json(name) + ',"args":' + json(args) + '}';
        // At least one byte per UTF-16 unit: longer text is over the limit in any encoding.
        if (message.length > limit) return resolve(parse(tooLarge));
        return apply(then, post(message), [decode]);
      } catch (error) {
        return reject(error);
      }
    }
  });
  Object.defineProperty(window, 'zephraDesktop', { value: api, writable: false, configurable: false, enumerable: true });
})();
)JS";
}

}  // namespace zephra::plugins::web_view
