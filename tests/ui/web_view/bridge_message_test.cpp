// How the native side reads a posted bridge message, and the names it reports with
// console messages and load errors.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <set>

#include "plugins/web_view/bridge_message.h"
#include "plugins/web_view/bridge_token.h"
#include "plugins/web_view/console_forwarder.h"
#include "plugins/web_view/load_error_type.h"
#include "plugins/web_view/web_origin.h"

namespace zephra::plugins::web_view {
namespace {

// 32 lowercase hex characters, the shape newBridgeToken gives, used as a token below.
constexpr const char* token = "0123456789abcdef0123456789abcdef";

// Splits at the first two newlines only: token, origin, then everything after as the call, kept as
// is; fewer than two newlines is malformed with all fields empty.
TEST(BridgeMessageDecoding, SplitsTokenAndOriginFromTheCallTextWithoutReadingIt) {
    using Status = DecodedBridgeMessage::Status;
    struct Case {
        std::string raw;
        Status status;
        std::string token, origin, call;
    };
    const std::vector<Case> cases = {
        {std::string(token) + "\nhttp://127.0.0.1:1\n{\"name\":\"echo\",\"args\":[1,\"a\",{\"b\":true}]}", Status::ok, token,
         "http://127.0.0.1:1", R"({"name":"echo","args":[1,"a",{"b":true}]})"},
        // The call text stays as it is, even when it is no JSON or holds the separator.
        {"t\nnull\n{\"name\":", Status::ok, "t", "null", "{\"name\":"},
        {"t\no\n[\"a\nb\"]", Status::ok, "t", "o", "[\"a\nb\"]"},
        {"\n\n", Status::ok, "", "", ""},
        {"no separators at all", Status::malformed, "", "", ""},
        {"t\nonly one", Status::malformed, "", "", ""},
        {"", Status::malformed, "", "", ""},
        // Half of a surrogate pair, as JSON.stringify writes a string cut inside an emoji.
        {"t\no\n[\"a\\ud83d\",\"\\ude00b\",\"\\ud83d\\ude00\",\"\\\\ud83d\",\"\\ud83d\\u0041\",\"\\u00e9\",\"\\u12\"]", Status::ok, "t",
         "o", "[\"a\\ufffd\",\"\\ufffdb\",\"\\ud83d\\ude00\",\"\\\\ud83d\",\"\\ufffd\\u0041\",\"\\u00e9\",\"\\u12\"]"},
    };
    for (const auto& c : cases) {
        const DecodedBridgeMessage message = decodeBridgeMessage(c.raw);
        EXPECT_EQ(message.status, c.status) << c.raw;
        EXPECT_EQ(message.token, c.token) << c.raw;
        EXPECT_EQ(message.origin, c.origin) << c.raw;
        EXPECT_EQ(message.call, c.call) << c.raw;
    }
}

TEST(BridgeMessageDecoding, RefusesMessagesOverTheLimitWhateverTheyHold) {
    const std::string head = std::string(token) + "\nhttp://127.0.0.1:1\n";
    // Pads the body so the whole message is exactly maxBridgeMessageBytes long, which is still
    // accepted; one byte more is tooLarge, with token and call left empty though the head is well
    // formed.
    const std::string atLimit = head + std::string(maxBridgeMessageBytes - head.size(), 'x');
    EXPECT_EQ(decodeBridgeMessage(atLimit).status, DecodedBridgeMessage::Status::ok);
    const auto over = decodeBridgeMessage(atLimit + "x");
    EXPECT_EQ(over.status, DecodedBridgeMessage::Status::tooLarge);
    EXPECT_TRUE(over.token.empty() && over.call.empty());
    // Text with no separators that is over the limit reports tooLarge, not malformed, so the size
    // is checked before the form.
    EXPECT_EQ(decodeBridgeMessage(std::string(maxBridgeMessageBytes + 1, 'x')).status, DecodedBridgeMessage::Status::tooLarge);
}

// webOriginOf lowercases scheme and host, drops path, query, fragment and the default port, gives
// international names in ASCII, keeps IPv6 brackets, and gives nothing for other schemes or
// unparsable text.
TEST(WebOrigin, IsTheEnginesOriginOfWebAddressesOnly) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"https://App.Zephra.test/specs?x#y", "https://app.zephra.test"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"http://h.test:80/", "http://h.test"},
        {"HTTPS://h.test:443", "https://h.test"},
        // International names as pages see them in self.origin: in their ASCII form.
        {"https://B\u00fccher.example/", "https://xn--bcher-kva.example"},
        {"http://[::1]:8080/x", "http://[::1]:8080"},
        {"null", std::nullopt},
        {"about:blank", std::nullopt},
        {"data:text/html,hi", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"not a url", std::nullopt},
    };
    for (const auto& [url, origin] : cases) EXPECT_EQ(webOriginOf(url), origin) << url;

    // The script pattern keeps no port, so it covers every port of the host.
    EXPECT_EQ(userScriptPatternFor("http://127.0.0.1:8080"), "http://127.0.0.1/*");
    EXPECT_EQ(userScriptPatternFor("https://h.test"), "https://h.test/*");
    EXPECT_EQ(userScriptPatternFor("http://[::1]:8080"), "http://[::1]/*");
}

// Each of 100 tokens must be 32 lowercase hex characters, and all must differ.
TEST(BridgeToken, IsFreshHexForEveryViewAndComparedWhole) {
    std::set<std::string> tokens;
    for (int i = 0; i < 100; ++i) {
        std::string t = newBridgeToken();
        EXPECT_EQ(t.size(), 32u);
        EXPECT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos) << t;
        tokens.insert(t);
    }
    EXPECT_EQ(tokens.size(), 100u);

    // The comparison is case-sensitive and fails on a prefix or an empty side.
    EXPECT_TRUE(bridgeTokensEqual(token, token));
    EXPECT_FALSE(bridgeTokensEqual(token, "0123456789abcdef0123456789abcdeF"));
    EXPECT_FALSE(bridgeTokensEqual(token, "0123456789abcdef"));
    EXPECT_FALSE(bridgeTokensEqual("", token));
}

// info and trace count as log, uncaught as error, and an empty name falls back to log.
TEST(ConsoleLevelNames, MapToTheApplicationsLevels) {
    const std::vector<std::pair<std::string, ConsoleLevel>> cases = {
        {"log", ConsoleLevel::log},         {"info", ConsoleLevel::log},    {"warn", ConsoleLevel::warning},
        {"error", ConsoleLevel::error},     {"uncaught", ConsoleLevel::error}, {"debug", ConsoleLevel::debug},
        {"trace", ConsoleLevel::log},       {"", ConsoleLevel::log},
    };
    for (const auto& [name, level] : cases) EXPECT_EQ(consoleLevelFromName(name), level) << name;
}

// The name is the domain's quark string, a colon, then the code's nickname when known, otherwise
// its number, as for 9999 and the unknown domain.
TEST(LoadErrorTypeNames, NameTheDomainAndTheCode) {
    struct Case {
        GQuark domain;
        int code;
        std::string name;
    };
    const std::vector<Case> cases = {
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, "g-io-error-quark:connection-refused"},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, "g-resolver-error-quark:not-found"},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, "WebKitNetworkError:failed"},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE, "WebKitPolicyError:cannot-show-mime-type"},
        {g_quark_from_static_string("some-other-domain"), 7, "some-other-domain:7"},
        {G_IO_ERROR, 9999, "g-io-error-quark:9999"},
    };
    for (const auto& c : cases) {
        GError* error = g_error_new_literal(c.domain, c.code, "message");
        EXPECT_EQ(loadErrorTypeName(error), c.name);
        g_error_free(error);
    }
}

}  // namespace
}  // namespace zephra::plugins::web_view
