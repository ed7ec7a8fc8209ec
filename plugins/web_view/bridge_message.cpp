#include "plugins/web_view/bridge_message.h"

#include <nlohmann/json.hpp>

#include "plugins/web_view/bridge_token.h"

namespace zephra::plugins::web_view {

BridgeMessage decodeBridgeMessage(const std::string& text, const std::string& viewToken, const std::string& viewUrl) {
    BridgeMessage message;
    message.pageUrl = viewUrl;
    message.size = text.size();
    // Ordered: the application answers in the order the page wrote its arguments.
    auto call = nlohmann::ordered_json::parse(text, nullptr, false);
    if (call.is_discarded() || !call.is_object()) return message;
    auto token = call.find("token");
    if (token != call.end()) {
        message.tokenValid = token->is_string() && bridgeTokensEqual(token->get_ref<const std::string&>(), viewToken);
        call.erase(token);
    }
    // Only the shim's word counts: anyone else could name any address.
    auto url = call.find("url");
    if (url != call.end()) {
        if (message.tokenValid && url->is_string()) message.pageUrl = url->get<std::string>();
        call.erase(url);
    }
    message.json = call.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return message;
}

}  // namespace zephra::plugins::web_view
