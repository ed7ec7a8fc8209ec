#include "plugins/web_view/bridge_message.h"

#include "common/json_escape.h"

namespace zephra::plugins::web_view {
namespace {

using common::isHighSurrogate;
using common::isLowSurrogate;
using common::jsonEscapeUnit;

// JavaScript strings may hold half of a surrogate pair, and JSON.stringify writes it as an
// escape that strict parsers refuse. Such halves become U+FFFD, as the page's own text
// encoder would make them.
std::string replaceLoneSurrogateEscapes(std::string_view text) {
    if (text.find("\\u") == std::string_view::npos) return std::string(text);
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
            i += 6;
        } else {
            // Not a whole escape, or an ordinary one: passed on for the parser to judge.
            out.append(text, i, 2);
            i += 2;
        }
    }
    return out;
}

}  // namespace

DecodedBridgeMessage decodeBridgeMessage(std::string_view raw) {
    DecodedBridgeMessage message;
    if (raw.size() > maxBridgeMessageBytes) {
        message.status = DecodedBridgeMessage::Status::tooLarge;
        return message;
    }
    const auto first = raw.find(bridgeMessageSeparator);
    if (first == std::string_view::npos) return message;
    const auto second = raw.find(bridgeMessageSeparator, first + 1);
    if (second == std::string_view::npos) return message;
    message.status = DecodedBridgeMessage::Status::ok;
    message.token = raw.substr(0, first);
    message.origin = raw.substr(first + 1, second - first - 1);
    message.call = replaceLoneSurrogateEscapes(raw.substr(second + 1));
    return message;
}

}  // namespace zephra::plugins::web_view
