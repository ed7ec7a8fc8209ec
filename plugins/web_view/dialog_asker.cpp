/*
 * Marks script dialogs with the frame that raised them. dialogAskerScript builds a script that
 * wraps alert, confirm and prompt so their text starts with \x01, the secret, \x01, the frame's
 * origin and \x01. unmarkDialogMessage checks that prefix and splits it off again.
 */
#include "plugins/web_view/dialog_asker.h"

#include "plugins/web_view/bridge_token.h"

namespace zephra::plugins::web_view {
namespace {

constexpr char markSeparator = '\x01';

}  // namespace

std::string dialogAskerScript(const std::string& secret) {
    return R"JS((function () {
  'use strict';
  var origin = window.top === window.self ? '' : self.origin;
  var head = '\u0001)JS" + secret + R"JS(\u0001' + origin + '\u0001';
  var call = Function.prototype.call;
  ['alert', 'confirm', 'prompt'].forEach(function (name) {
    var original = window[name];
    if (typeof original !== 'function') return;
    window[name] = function (message, defaultText) {
      var text = head + (arguments.length === 0 || message === undefined ? '' : String(message));
      return name === 'prompt' ? call.call(original, window, text, defaultText) : call.call(original, window, text);
    };
  });
})();
)JS";
}

MarkedDialogMessage unmarkDialogMessage(std::string_view message, std::string_view secret) {
    MarkedDialogMessage result;
    result.message = message;
    // With a three-character secret, byte 0 and byte 4 must be separators, bytes 1 to 3 the
    // secret, and the message at least six bytes long.
    if (message.size() < secret.size() + 3 || message[0] != markSeparator || message[secret.size() + 1] != markSeparator ||
        !bridgeTokensEqual(message.substr(1, secret.size()), secret)) {
        return result;
    }
    const std::string_view rest = message.substr(secret.size() + 2);
    const auto end = rest.find(markSeparator);
    // No separator closes the origin, so the message stays whole with no origin named.
    if (end == std::string_view::npos) return result;
    result.frameOrigin = std::string(rest.substr(0, end));
    result.message = rest.substr(end + 1);
    return result;
}

}  // namespace zephra::plugins::web_view
