#pragma once
// What the native side makes of a message the bridge shim posted.
#include <cstddef>
#include <string>

#include "plugins/web_view/web_view.h"

namespace zephra::plugins::web_view {

// Larger messages are answered with `bridgeMessageTooLargeAnswer` without being parsed or
// reaching the view's bridge handler.
inline constexpr std::size_t maxBridgeMessageBytes = 1024 * 1024;

inline constexpr const char* bridgeMessageTooLargeAnswer = R"({"ok":false,"error":"bridge message too large"})";
inline constexpr const char* noBridgeHandlerAnswer = R"({"ok":false,"error":"no bridge handler"})";

// `text` is the message as JSON text. The result's json is the message without its token
// and url, members and argument values as sent; tokenValid says whether the token equals
// `viewToken`. pageUrl is the url the shim put in when the token is valid, `viewUrl`
// otherwise. Text that is not a JSON object gives an empty json and tokenValid false.
BridgeMessage decodeBridgeMessage(const std::string& text, const std::string& viewToken, const std::string& viewUrl);

}  // namespace zephra::plugins::web_view
