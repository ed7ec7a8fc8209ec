#include "app/bridge/register_bridge_handlers.h"

#include <gtest/gtest.h>

#include "app/mcp_config/local_config_fs.h"
#include "channel/messenger_link.h"
#include "tests/support/fake_web_view.h"
#include "tests/support/manual_main_loop.h"
#include "tests/support/temp_dir.h"

namespace zephra::app {
namespace {

struct BridgeRegistration : ::testing::Test {
    // A host that listens on no channel.
    testing::ManualMainLoop loop;
    channel::MessengerLink link{loop.post()};
    BadgeAggregator badges{link.appEnd()};
    NotificationService notifications{[](NotificationRequest) -> Task<void> { co_return; }};
    ThemeController theme;
    NativeThemeChannel nativeTheme{link.appEnd()};
    BridgeDispatcher dispatcher{badges, notifications, theme, [](std::string) -> Task<bool> { co_return true; }, nativeTheme};
    std::string base = "http://127.0.0.1:8080";
    testing::FakeWebView view;
    testing::TempDir home;
    BridgeDispatcher filesDispatcher{badges, notifications, theme, [](std::string) -> Task<bool> { co_return true; },
                                     nativeTheme, [this] {
                                         mcp::ConfigEnv env;
                                         env.home = home.path();
                                         return std::make_unique<mcp::McpInstaller>(env, std::make_shared<mcp::LocalConfigFs>());
                                     }};

    testing::FakeWebViewFacility engine;  // the origins
    BridgeServer server() {
        return {[this] { return base; }, [this] { return engine.originOf(base); }};
    }

    // `origin` as the facility hands it over: already the engine's form, none when opaque.
    std::string send(const std::string& call, std::optional<std::string> origin, bool tokenValid = true) {
        std::string answer;
        plugins::web_view::BridgeMessage message{call, std::move(origin), tokenValid};
        view.bridge(message, [&](std::string reply) { answer = std::move(reply); });
        return answer;
    }
};

TEST_F(BridgeRegistration, AcceptsOnlyTheShimInDocumentsOfTheServersOrigin) {
    registerBridgeHandlers(view, dispatcher, "tab-3", server());
    ASSERT_TRUE(view.bridge);
    EXPECT_EQ(view.bridgeBaseUrl, base);
    const std::string setBadge = R"({"name":"setBadge","args":[{"count":2},{"ignored":1}]})";
    EXPECT_EQ(send(setBadge, "http://127.0.0.1:8080"), R"({"ok":true,"count":2})");
    EXPECT_EQ(badges.total(), 2);

    struct Case {
        const char* name;
        std::optional<std::string> origin;
        bool token;
        std::string error;
    } cases[] = {
        {"other host", "http://evil.test:8080", true, "bridge calls from http://evil.test:8080 are not allowed"},
        {"other port", "http://127.0.0.1:8081", true, "bridge calls from http://127.0.0.1:8081 are not allowed"},
        {"other scheme", "https://127.0.0.1:8080", true, "bridge calls from https://127.0.0.1:8080 are not allowed"},
        {"opaque origin", std::nullopt, true, "bridge calls from an opaque origin are not allowed"},
        {"no token", "http://127.0.0.1:8080", false, "bridge calls are accepted only through the page's own bridge"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string answer = send(R"({"name":"setBadge","args":[{"count":9}]})", c.origin, c.token);
        // Other sites learn nothing about which server the client is set up for.
        EXPECT_EQ(answer, Json({{"ok", false}, {"error", c.error}}).dump());
    }
    EXPECT_EQ(badges.total(), 2);  // nothing changed

    base = "https://new.test";  // read at every call
    EXPECT_EQ(send(setBadge, "http://127.0.0.1:8080"),
              R"({"ok":false,"error":"bridge calls from http://127.0.0.1:8080 are not allowed"})");
    EXPECT_EQ(send(R"({"name":"mcpStatus","args":"x"})", "https://new.test").substr(0, 11), R"({"ok":true,)");
    for (const char* malformed : {"[1]", "", "{\"name\":7}", "{\"args\":[]}", "{\"name\":\"setBadge\""}) {
        EXPECT_EQ(send(malformed, "https://new.test"), R"({"ok":false,"error":"malformed bridge call"})") << malformed;
    }
}

TEST_F(BridgeRegistration, AnswersWithTextThatIsNotUtf8StillReachThePage) {
    testing::writeFile(home.path() + "/.claude.json",
                       R"({"mcpServers":{"zephra":{"url":"http://127.0.0.1:8080/mcp","headers":{"Authorization":"Bearer zt_\ud800abc"}}}})");
    registerBridgeHandlers(view, filesDispatcher, "tab-1", server());
    const std::string answer = send(R"({"name":"mcpStatus","args":[{"target":"claude-code","serverBase":"http://127.0.0.1:8080"}]})",
                                    "http://127.0.0.1:8080");
    ASSERT_FALSE(answer.empty()) << "no answer reached the page";
    const Json parsed = Json::parse(answer, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << answer;
    EXPECT_EQ(parsed.value("installed", false), true) << answer;
    // Each byte of the half pair is replaced on its own.
    EXPECT_EQ(parsed.value("tokenPrefix", ""), "zt_\ufffd\ufffd\ufffdabc") << answer;
}

}  // namespace
}  // namespace zephra::app
