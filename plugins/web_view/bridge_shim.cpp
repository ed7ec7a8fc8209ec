#include "plugins/web_view/bridge_shim.h"

namespace zephra::plugins::web_view {

// Calls and answers cross the engine boundary as JSON text: WebKit does not keep the
// member order of objects it carries between the page and the application.
//
// Each call names the URL of the document that made it. The view's own URI is not good
// enough for an origin check: it already shows the next page while the previous one can
// still post.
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
std::string bridgeShimScript(const std::string& token) {
    return R"JS((function () {
  'use strict';
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.zephraBridge;
  if (!channel || window.opener !== null) return;
  var post = channel.postMessage.bind(channel);
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var apply = Reflect.apply;
  var then = Promise.prototype.then;
  var reject = Promise.reject.bind(Promise);
  var documentLocation = window.location;
  var token = ')JS" + token + R"JS(';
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
        var message = '{"token":"' + token + '","url":' + json(documentLocation.href) + ',"name":' + json(name) +
                      ',"args":' + json(args) + '}';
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
