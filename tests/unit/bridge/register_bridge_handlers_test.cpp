#include "app/bridge/register_bridge_handlers.h"

#include <gtest/gtest.h>

#include "app/mcp_config/local_config_fs.h"
#include "tests/support/fake_web_view.h"
#include "tests/support/temp_dir.h"

namespace zephra::app {
namespace {

struct NoBadges : BadgeBackend {
    Task<void> set(std::int64_t) override { co_return; }
    Task<void> clear() override { co_return; }
};
struct NoNativeTheme : NativeThemeChannel {
    Task<void> setTheme(std::string, std::string) override { co_return; }
};

TEST(OriginOf, SchemeHostAndPortWithDefaults) {
    EXPECT_EQ(originOf("https://App.Zephra.test/specs?x#y"), "https://app.zephra.test:443");
    EXPECT_EQ(originOf("http://127.0.0.1:8080/"), "http://127.0.0.1:8080");
    EXPECT_EQ(originOf("http://h.test"), "http://h.test:80");
    EXPECT_EQ(originOf("HTTPS://h.test:443"), "https://h.test:443");
    // International names as the engine reports them: in their ASCII form.
    EXPECT_EQ(originOf("https://B\u00fccher.example/"), "https://xn--bcher-kva.example:443");
    EXPECT_EQ(originOf("https://xn--bcher-kva.example/"), "https://xn--bcher-kva.example:443");
    EXPECT_EQ(originOf("about:blank"), std::nullopt);
    EXPECT_EQ(originOf("not a url"), std::nullopt);
}

struct BridgeRegistration : ::testing::Test {
    NoBadges badgeHost;
    BadgeService badgeService{badgeHost};
    BadgeAggregator badges{badgeService};
    NotificationService notifications{[](NotificationRequest) -> Task<void> { co_return; }};
    ThemeController theme;
    NoNativeTheme nativeTheme;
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

    std::string send(const std::string& json, const std::string& pageUrl, bool tokenValid = true, std::size_t size = 0) {
        std::string answer;
        plugins::web_view::BridgeMessage message{json, pageUrl, tokenValid, size ? size : json.size()};
        view.bridge(message, [&](std::string reply) { answer = std::move(reply); });
        return answer;
    }
};

TEST_F(BridgeRegistration, AcceptsOnlyTheShimOnThePagesOfTheServer) {
    registerBridgeHandlers(view, dispatcher, "tab-3", [this] { return base; });
    ASSERT_TRUE(view.bridge);
    const std::string setBadge = R"({"name":"setBadge","args":[{"count":2},{"ignored":1}]})";
    EXPECT_EQ(send(setBadge, "http://127.0.0.1:8080/acme/p/specs/1"), R"({"ok":true,"count":2})");
    EXPECT_EQ(badges.total(), 2);

    const std::string refused =
        R"({"ok":false,"error":"bridge calls are accepted only from http://127.0.0.1:8080 through the page's own bridge, at most 1 MiB per call"})";
    struct Case {
        const char* name;
        std::string pageUrl;
        bool token;
        std::size_t size;
    } cases[] = {
        {"other host", "http://evil.test:8080/", true, 0},
        {"other port", "http://127.0.0.1:8081/", true, 0},
        {"other scheme", "https://127.0.0.1:8080/", true, 0},
        {"no token", "http://127.0.0.1:8080/", false, 0},
        {"too large", "http://127.0.0.1:8080/", true, maxBridgeMessageBytes + 1},
        {"blank page", "about:blank", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send(R"({"name":"setBadge","args":[{"count":9}]})", c.pageUrl, c.token, c.size), refused);
    }
    EXPECT_EQ(badges.total(), 2);  // nothing changed

    base = "https://new.test";  // read at every call
    EXPECT_EQ(send(setBadge, "http://127.0.0.1:8080/"),
              R"({"ok":false,"error":"bridge calls are accepted only from https://new.test:443 through the page's own bridge, at most 1 MiB per call"})");
    EXPECT_EQ(send(R"({"name":"mcpStatus","args":"x"})", "https://new.test/specs").substr(0, 11), R"({"ok":true,)");
    EXPECT_EQ(send(R"([1])", "https://new.test/"), R"({"ok":false,"error":"malformed bridge call"})");
}

// A token in a config file may hold half of a surrogate pair, which is not UTF-8; the page
// still gets its answer, with the replacement character in its place.
TEST_F(BridgeRegistration, AnswersWithTextThatIsNotUtf8StillReachThePage) {
    testing::writeFile(home.path() + "/.claude.json",
                       R"({"mcpServers":{"zephra":{"url":"http://127.0.0.1:8080/mcp","headers":{"Authorization":"Bearer zt_\ud800abc"}}}})");
    registerBridgeHandlers(view, filesDispatcher, "tab-1", [this] { return base; });
    const std::string answer = send(R"({"name":"mcpStatus","args":[{"target":"claude-code","serverBase":"http://127.0.0.1:8080"}]})",
                                    "http://127.0.0.1:8080/settings");
    ASSERT_FALSE(answer.empty()) << "no answer reached the page";
    const Json parsed = Json::parse(answer, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << answer;
    EXPECT_EQ(parsed.value("installed", false), true) << answer;
    // Each byte of the half pair is replaced on its own.
    EXPECT_EQ(parsed.value("tokenPrefix", ""), "zt_\ufffd\ufffd\ufffdabc") << answer;
}

}  // namespace
}  // namespace zephra::app
