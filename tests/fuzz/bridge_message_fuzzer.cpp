// libFuzzer entry over the bridge message decoder: whatever a page posts, the token and the
// page address never leak into the call, and a call without the view's token keeps the
// view's own address.
// fuzz-sources: plugins/web_view/bridge_message.cpp plugins/web_view/bridge_token.cpp
// fuzz-packages: glib-2.0
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "plugins/web_view/bridge_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zephra::plugins::web_view;
    static const std::string token = "0123456789abcdef0123456789abcdef";
    static const std::string viewUrl = "http://127.0.0.1:8080/specs";
    const std::string text(reinterpret_cast<const char*>(data), size);
    const BridgeMessage message = decodeBridgeMessage(text, token, viewUrl);
    if (!message.tokenValid && message.pageUrl != viewUrl) __builtin_trap();
    if (!message.json.empty()) {
        const auto call = nlohmann::json::parse(message.json, nullptr, false);
        if (call.is_discarded() || !call.is_object() || call.contains("token") || call.contains("url")) __builtin_trap();
    }
    return 0;
}
