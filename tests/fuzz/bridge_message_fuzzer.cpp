// libFuzzer entry over the bridge message decoder: whatever a page posts, the token and the
// origin are the text before the first two separators, the call is everything after them,
// and an oversized post is refused before anything is copied.
// fuzz-sources: plugins/web_view/bridge_message.cpp
// fuzz-packages: glib-2.0
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "plugins/web_view/bridge_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zephra::plugins::web_view;
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const DecodedBridgeMessage message = decodeBridgeMessage(raw);
    using Status = DecodedBridgeMessage::Status;
    if (raw.size() > maxBridgeMessageBytes) {
        if (message.status != Status::tooLarge || !message.token.empty() || !message.call.empty()) __builtin_trap();
        return 0;
    }
    const auto first = raw.find(bridgeMessageSeparator);
    const auto second = first == std::string_view::npos ? first : raw.find(bridgeMessageSeparator, first + 1);
    if (second == std::string_view::npos) {
        if (message.status != Status::malformed) __builtin_trap();
        return 0;
    }
    if (message.status != Status::ok) __builtin_trap();
    if (message.token != raw.substr(0, first) || message.origin != raw.substr(first + 1, second - first - 1)) __builtin_trap();
    const std::string_view rest = raw.substr(second + 1);
    // Only escapes are rewritten, and never into something longer.
    if (rest.find("\\u") == std::string_view::npos && message.call != rest) __builtin_trap();
    if (message.call.size() > rest.size()) __builtin_trap();
    (void)nlohmann::json::parse(message.call, nullptr, false);
    return 0;
}
