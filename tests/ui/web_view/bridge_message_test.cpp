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

namespace zephra::plugins::web_view {
namespace {

constexpr const char* token = "0123456789abcdef0123456789abcdef";

TEST(BridgeMessageDecoding, RemovesTokenAndUrlAndKeepsEverythingElseAsSent) {
    const std::string viewUrl = "http://127.0.0.1:1/view";
    struct Case {
        std::string text;
        std::string json;
        bool tokenValid;
        std::string pageUrl;
    };
    const std::vector<Case> cases = {
        {R"({"token":"0123456789abcdef0123456789abcdef","url":"http://127.0.0.1:1/caller","name":"echo","args":[1,"a",{"b":true}]})",
         R"({"name":"echo","args":[1,"a",{"b":true}]})", true, "http://127.0.0.1:1/caller"},
        {R"({"args":[{"z":1,"a":[2.5,null,"\u00e9"]}],"token":"0123456789abcdef0123456789abcdef","name":"x"})",
         R"({"args":[{"z":1,"a":[2.5,null,"é"]}],"name":"x"})", true, viewUrl},
        {R"({"token":"0123456789abcdef0123456789abcdee","url":"https://trusted.example/","name":"echo","args":[]})",
         R"({"name":"echo","args":[]})", false, viewUrl},
        {R"({"token":"0123456789abcdef0123456789abcdef","url":7,"name":"echo","args":[]})", R"({"name":"echo","args":[]})",
         true, viewUrl},
        {R"({"token":"0123456789abcdef","name":"echo","args":[]})", R"({"name":"echo","args":[]})", false, viewUrl},
        {R"({"token":7,"name":"echo","args":[]})", R"({"name":"echo","args":[]})", false, viewUrl},
        {R"({"name":"echo","args":[]})", R"({"name":"echo","args":[]})", false, viewUrl},
        {R"(["0123456789abcdef0123456789abcdef"])", "", false, viewUrl},
        {R"("text")", "", false, viewUrl},
        {"", "", false, viewUrl},
        {R"({"token":"0123456789abcdef0123456789abcdef","name":)", "", false, viewUrl},
        // Half of a surrogate pair, as JSON.stringify writes a string cut inside an emoji.
        {R"({"token":"0123456789abcdef0123456789abcdef","name":"t","args":["a\ud83d","\ude00b","\ud83d\ude00","\\ud83d","\ud83d\u0041"]})",
         "{\"name\":\"t\",\"args\":[\"a\uFFFD\",\"\uFFFDb\",\"\U0001F600\",\"\\\\ud83d\",\"\uFFFDA\"]}", true, viewUrl},
    };
    for (const auto& c : cases) {
        BridgeMessage message = decodeBridgeMessage(c.text, token, viewUrl);
        EXPECT_EQ(message.json, c.json) << c.text;
        EXPECT_EQ(message.tokenValid, c.tokenValid) << c.text;
        EXPECT_EQ(message.pageUrl, c.pageUrl) << c.text;
        EXPECT_EQ(message.size, c.text.size()) << c.text;
    }
}

TEST(BridgeToken, IsFreshHexForEveryViewAndComparedWhole) {
    std::set<std::string> tokens;
    for (int i = 0; i < 100; ++i) {
        std::string t = newBridgeToken();
        EXPECT_EQ(t.size(), 32u);
        EXPECT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos) << t;
        tokens.insert(t);
    }
    EXPECT_EQ(tokens.size(), 100u);

    EXPECT_TRUE(bridgeTokensEqual(token, token));
    EXPECT_FALSE(bridgeTokensEqual(token, "0123456789abcdef0123456789abcdeF"));
    EXPECT_FALSE(bridgeTokensEqual(token, "0123456789abcdef"));
    EXPECT_FALSE(bridgeTokensEqual("", token));
}

TEST(ConsoleLevelNames, MapToTheApplicationsLevels) {
    const std::vector<std::pair<std::string, ConsoleLevel>> cases = {
        {"log", ConsoleLevel::log},         {"info", ConsoleLevel::log},    {"warn", ConsoleLevel::warning},
        {"error", ConsoleLevel::error},     {"uncaught", ConsoleLevel::error}, {"debug", ConsoleLevel::debug},
        {"trace", ConsoleLevel::log},       {"", ConsoleLevel::log},
    };
    for (const auto& [name, level] : cases) EXPECT_EQ(consoleLevelFromName(name), level) << name;
}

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
