#include "app/bridge/register_bridge_handlers.h"

namespace zephra::app {
namespace {

// Text that is not UTF-8 (a path or a token from a file) must not cost the page its answer.
std::string answerText(const Json& answer) { return answer.dump(-1, ' ', false, Json::error_handler_t::replace); }

Task<void> answerCall(BridgeDispatcher& dispatcher, std::string name, Json args, std::string tabId,
                      std::function<void(std::string)> reply) {
    Json answer = co_await dispatcher.dispatch(std::move(name), std::move(args), std::move(tabId));
    reply(answerText(answer));
}

// Names the caller's origin only: the allowed one is nobody else's business.
std::string refusal(const plugins::web_view::BridgeMessage& message) {
    if (!message.tokenValid) return "bridge calls are accepted only through the page's own bridge";
    return "bridge calls from " + message.origin.value_or("an opaque origin") + " are not allowed";
}

}  // namespace

void registerBridgeHandlers(plugins::web_view::WebViewController& view, BridgeDispatcher& dispatcher, const std::string& tabId,
                            BridgeServer server) {
    const std::string baseUrl = server.baseUrl();
    view.setBridgeHandler(baseUrl, [&dispatcher, tabId, allowedOrigin = std::move(server.origin)](
                                       const plugins::web_view::BridgeMessage& message, std::function<void(std::string)> reply) {
        const auto allowed = allowedOrigin();
        if (!message.tokenValid || !message.origin || !allowed || *message.origin != *allowed) {
            return reply(answerText(_err(refusal(message))));
        }
        Json call = Json::parse(message.call, nullptr, false);
        auto name = call.is_object() ? call.find("name") : call.end();
        if (call.is_discarded() || !call.is_object() || name == call.end() || !name->is_string()) {
            return reply(answerText(_err("malformed bridge call")));
        }
        auto args = call.find("args");
        Json normalised = normalizeBridgeArgs(args == call.end() ? Json::array() : std::move(*args));
        answerCall(dispatcher, name->get<std::string>(), std::move(normalised), tabId, std::move(reply)).detach();
    });
}

}  // namespace zephra::app
