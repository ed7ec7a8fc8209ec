#include "plugins/web_view/bridge_message.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "common/json_escape.h"
#include "plugins/web_view/bridge_token.h"

namespace zephra::plugins::web_view {
namespace {

using common::isHighSurrogate;
using common::isLowSurrogate;
using common::jsonEscapeUnit;

// JavaScript strings may hold half of a surrogate pair (a title cut inside an emoji), and
// JSON.stringify writes it as an escape that strict parsers refuse. Such halves become
// U+FFFD, as the page's own text encoder would make them.
std::string replaceLoneSurrogateEscapes(const std::string& text) {
    if (text.find("\\u") == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i++];
            continue;
        }
        if (text[i + 1] != 'u') {
            out.append(text, i, 2);
            i += 2;
            continue;
        }
        const auto unit = jsonEscapeUnit(text, i);
        if (unit && isHighSurrogate(*unit)) {
            const auto low = jsonEscapeUnit(text, i + 6);
            if (low && isLowSurrogate(*low)) {
                out.append(text, i, 12);
                i += 12;
                continue;
            }
        }
        if (unit && (isHighSurrogate(*unit) || isLowSurrogate(*unit))) {
            out += "\\ufffd";
        } else {
            out.append(text, i, 6);
        }
        i += 6;
    }
    return out;
}

}  // namespace

BridgeMessage decodeBridgeMessage(const std::string& text, const std::string& viewToken, const std::string& viewUrl) {
    BridgeMessage message;
    message.pageUrl = viewUrl;
    message.size = text.size();
    // Ordered: the application answers in the order the page wrote its arguments.
    auto call = nlohmann::ordered_json::parse(replaceLoneSurrogateEscapes(text), nullptr, false);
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
