#pragma once
// What the native side makes of a message the bridge shim posted: the view's token and the
// calling document's origin, apart from the call text, which is left for the application
// to parse. Plain C++ without GTK or WebKit, so that it can be fuzzed on its own.
#include <cstddef>
#include <string>
#include <string_view>

namespace zephra::plugins::web_view {

// The whole posted text; the shim refuses larger calls before posting, and the native side
// measures again before copying anything.
inline constexpr std::size_t maxBridgeMessageBytes = 1024 * 1024;

inline constexpr const char* bridgeMessageTooLargeAnswer = R"({"ok":false,"error":"bridge message too large"})";
inline constexpr const char* noBridgeHandlerAnswer = R"({"ok":false,"error":"no bridge handler"})";

// Between the token, the origin and the call text; neither a token nor an origin holds one.
inline constexpr char bridgeMessageSeparator = '\n';

struct DecodedBridgeMessage {
    enum class Status { ok, malformed, tooLarge };
    Status status = Status::malformed;
    std::string token;   // as posted
    std::string origin;  // the document's self.origin as posted ("null" when opaque)
    // The call's JSON text; escapes of half a surrogate pair (JSON.stringify writes them for
    // strings cut inside an emoji, strict parsers refuse them) become U+FFFD.
    std::string call;
};

// `raw` is "<token>\n<origin>\n<call text>". Larger than maxBridgeMessageBytes: tooLarge,
// nothing copied. Without both separators: malformed.
DecodedBridgeMessage decodeBridgeMessage(std::string_view raw);

}  // namespace zephra::plugins::web_view
