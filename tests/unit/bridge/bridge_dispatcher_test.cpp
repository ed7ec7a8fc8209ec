#include "app/bridge/bridge_dispatcher.h"

#include <gtest/gtest.h>

#include "app/mcp_config/local_config_fs.h"
#include "channel/engine_context.h"
#include "tests/support/scripted_host_channel.h"
#include "tests/support/temp_dir.h"

namespace zephra::app {
namespace {

using testing::HostReply;
using testing::TempDir;

struct DispatcherFixture : ::testing::Test {
    DispatcherFixture() {
        badgeHost.answer(HostReply::noValue);
        themeHost.answer(HostReply::noValue);
    }

    TempDir home;
    // The host's ends of the badge and theme channels: they record what reaches them.
    testing::ScriptedHostChannel badgeHost{dockBadgeChannelName};
    testing::ScriptedHostChannel themeHost{themeChannelName};
    BadgeAggregator badges{badgeHost.link.appEnd()};
    std::vector<NotificationRequest> shown;
    bool notificationsFail = false;
    NotificationService notifications{[this](NotificationRequest r) -> Task<void> {
        if (notificationsFail) throw std::runtime_error("no notification server");
        shown.push_back(std::move(r));
        co_return;
    }};
    ThemeController theme;
    std::vector<std::string> opened;
    bool launches = true;
    NativeThemeChannel nativeTheme{themeHost.link.appEnd()};
    BridgeDispatcher dispatcher{badges,
                                notifications,
                                theme,
                                [this](std::string uri) -> Task<bool> {
                                    opened.push_back(uri);
                                    co_return launches;
                                },
                                nativeTheme,
                                [this] {
                                    mcp::ConfigEnv env;
                                    env.os = mcp::ConfigOs::linux;
                                    env.home = home.path();
                                    return std::make_unique<mcp::McpInstaller>(env, std::make_shared<mcp::LocalConfigFs>());
                                }};

    std::string call(const std::string& name, const char* args = "{}", const std::string& tab = "tab-0") {
        auto task = dispatcher.dispatch(name, Json::parse(args), tab);
        themeHost.loop.runAll();
        EXPECT_TRUE(task.done());
        return task.result().dump();
    }

    // The totals the badge host received since the last look; -1 for anything but a
    // "setBadge" with a 64-bit "count".
    std::vector<std::int64_t> takeSentTotals() {
        badgeHost.loop.runAll();
        std::vector<std::int64_t> totals;
        for (std::size_t i = 0; i < badgeHost.calls.size(); ++i) {
            const auto* count = badgeHost.arguments[i].find("count");
            totals.push_back(badgeHost.calls[i] == "setBadge" && count && count->isInt64() ? count->asInt64() : -1);
        }
        badgeHost.calls.clear();
        badgeHost.arguments.clear();
        return totals;
    }
};

TEST_F(DispatcherFixture, UnknownAndMisspelledHandlers) {
    EXPECT_EQ(call("SetBadge"), R"({"ok":false,"error":"unknown handler: SetBadge"})");
    EXPECT_EQ(call(""), R"({"ok":false,"error":"unknown handler: "})");
}

TEST_F(DispatcherFixture, SetBadgeAnswersAndAggregatesPerTab) {
    struct Case {
        const char* args;
        const char* answer;
    } cases[] = {
        {R"({"count":3})", R"({"ok":true,"count":3})"},
        {R"({"count":3.0})", R"({"ok":true,"count":3})"},
        {R"({"count":" 3 "})", R"({"ok":true,"count":3})"},
        {R"({"count":0})", R"({"ok":true,"count":0})"},
        {R"({"count":2.5})", R"({"ok":false,"error":"setBadge requires an integer \"count\""})"},
        {R"({"count":"2.5"})", R"({"ok":false,"error":"setBadge requires an integer \"count\""})"},
        {R"({"count":true})", R"({"ok":false,"error":"setBadge requires an integer \"count\""})"},
        {R"({"count":null})", R"({"ok":false,"error":"setBadge requires an integer \"count\""})"},
        {R"({})", R"({"ok":false,"error":"setBadge requires an integer \"count\""})"},
        {R"({"count":-1})", R"({"ok":false,"error":"setBadge \"count\" must be >= 0"})"},
        {R"({"count":"-1"})", R"({"ok":false,"error":"setBadge \"count\" must be >= 0"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(call("setBadge", c.args), c.answer);
    }
    takeSentTotals();
    call("setBadge", R"({"count":3})", "tab-a");
    call("setBadge", R"({"count":4})", "tab-b");
    call("setBadge", R"({"count":5})", "tab-a");
    badges.remove("tab-a");
    badges.remove("tab-b");
    EXPECT_EQ(takeSentTotals(), (std::vector<std::int64_t>{3, 7, 9, 4, 0}));

    // Totals beyond 32 bits go whole; the largest counts a page may send keep the total at
    // the top instead of wrapping.
    call("setBadge", R"({"count":3000000000})", "tab-a");
    call("setBadge", R"({"count":9223372036854775807})", "tab-a");
    call("setBadge", R"({"count":"0x7fffffffffffffff"})", "tab-b");
    badges.remove("tab-a");
    EXPECT_EQ(takeSentTotals(), (std::vector<std::int64_t>{3'000'000'000, INT64_MAX, INT64_MAX, INT64_MAX}));
}

// The page's answer does not wait for the host: a host that never answers changes nothing.
TEST_F(DispatcherFixture, SetBadgeAnswersWithoutTheHost) {
    badgeHost.answer(HostReply::noHandler);
    EXPECT_EQ(call("setBadge", R"({"count":2})"), R"({"ok":true,"count":2})");
    EXPECT_EQ(badges.total(), 2);
}

TEST_F(DispatcherFixture, ShowNotification) {
    EXPECT_EQ(call("showNotification", R"({"title":"  Hi  ","body":5,"target":""})"),
              R"({"ok":true,"title":"  Hi  ","body":""})");
    EXPECT_EQ(call("showNotification", R"({"title":"T","body":"B","target":"/specs/1"})"),
              R"({"ok":true,"title":"T","body":"B","target":"/specs/1"})");
    EXPECT_EQ(call("showNotification", R"({"title":"   "})"),
              R"({"ok":false,"error":"showNotification requires a non-empty \"title\""})");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].target, "/specs/1");
    notificationsFail = true;
    EXPECT_EQ(call("showNotification", R"({"title":"T"})"),
              R"({"ok":false,"error":"showNotification failed: no notification server"})");
}

TEST_F(DispatcherFixture, OpenExternal) {
    EXPECT_EQ(call("openExternal", R"({"url":"  https://x.test/a  "})"), R"({"ok":true})");
    EXPECT_EQ(call("openExternal", R"({"url":"mailto:a@b.test"})"), R"({"ok":true})");
    EXPECT_EQ(call("openExternal", R"({"url":"HTTP://x.test/b"})"), R"({"ok":true})");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://x.test/a", "mailto:a@b.test", "HTTP://x.test/b"}));
    EXPECT_EQ(call("openExternal", R"({"url":"   "})"), R"({"ok":false,"error":"openExternal requires a non-empty \"url\""})");
    EXPECT_EQ(call("openExternal", R"({"url":5})"), R"({"ok":false,"error":"openExternal requires a non-empty \"url\""})");
    EXPECT_EQ(call("openExternal", R"({"url":" no scheme "})"),
              R"({"ok":false,"error":"openExternal could not parse \"url\":  no scheme "})");
    // Only web and mail addresses reach the platform: local documents, page-made ones and
    // every scheme with a local handler (file managers, installers, help, vendor tools) are
    // refused, whatever the letter case.
    for (const char* url : {"file:///home/u/Downloads/run.desktop", "FILE:///etc/passwd", "javascript:alert(1)",
                            "data:text/html,<script>1</script>", "blob:http://127.0.0.1:8080/0b1c", " Data:x ",
                            "smb://files.evil.example/share/run.desktop", "sftp://evil.example/x", "dav://evil.example/x",
                            "davs://evil.example/x", "help:gnome-help", "apt:sl", "APT:sl", "steam://run/1",
                            "vscode://file/etc/passwd", "zephra://specs/1", "ftp://evil.example/x"}) {
        const std::string sent = Json(url).dump();
        EXPECT_EQ(call("openExternal", (R"({"url":)" + sent + "}").c_str()),
                  Json({{"ok", false}, {"error", std::string("openExternal: platform refused to launch ") + url}}).dump());
    }
    EXPECT_EQ(opened.size(), 3u);
    launches = false;
    EXPECT_EQ(call("openExternal", R"({"url":"https://x.test/c"})"),
              R"({"ok":false,"error":"openExternal: platform refused to launch https://x.test/c"})");
}

TEST_F(DispatcherFixture, SetThemeChangesTheAppThenTellsTheHostThePagesText) {
    EXPECT_EQ(call("setTheme", R"({"mode":" DARK ","background":"#1e293bff"})"), R"({"ok":true})");
    EXPECT_EQ(theme.mode(), ThemeMode::dark);
    EXPECT_EQ(theme.background(), (Color{0xFF1E293B}));
    EXPECT_EQ(call("setTheme", R"({"mode":"light","background":"not a colour"})"), R"({"ok":true})");
    EXPECT_EQ(theme.background(), lightDefaultBackground);
    EXPECT_EQ(call("setTheme", R"({"mode":"light"})"), R"({"ok":true})");
    using channel::Value;
    using channel::ValueMap;
    EXPECT_EQ(themeHost.arguments, (std::vector<Value>{Value(ValueMap{{"mode", "dark"}, {"background", "#1e293bff"}}),
                                                       Value(ValueMap{{"mode", "light"}, {"background", "not a colour"}}),
                                                       Value(ValueMap{{"mode", "light"}, {"background", ""}})}));
    EXPECT_EQ(call("setTheme", R"({"mode":"system"})"),
              R"({"ok":false,"error":"setTheme requires \"mode\" to be \"light\" or \"dark\""})");
    themeHost.answer(HostReply::malformed);
    EXPECT_EQ(call("setTheme", R"({"mode":"dark"})"),
              R"({"ok":false,"error":"setTheme failed: the host's reply could not be read"})");
    EXPECT_EQ(theme.mode(), ThemeMode::dark);  // the application theme keeps the change
}

TEST_F(DispatcherFixture, SetMcpStatus) {
    EXPECT_EQ(call("setMcpStatus", R"({"kind":"connected","label":" Connected ","visibility":"snoozable"})"), R"({"ok":true})");
    EXPECT_EQ(dispatcher.mcpIndicator.pill(), (McpPillView{true, " Connected "}));
    dispatcher.mcpIndicator.snooze();
    EXPECT_FALSE(dispatcher.mcpIndicator.pill().visible);
    EXPECT_EQ(call("setMcpStatus", R"({"kind":"connected","label":" Connected ","visibility":"snoozable"})"), R"({"ok":true})");
    EXPECT_TRUE(dispatcher.mcpIndicator.pill().visible);  // the same report again brings it back
    for (const char* bad : {R"({"kind":"Connected","label":"x","visibility":"persistent"})",
                            R"({"kind":"ready","label":"   ","visibility":"persistent"})",
                            R"({"kind":"ready","label":"x","visibility":"Persistent"})", R"({"kind":"ready"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(call("setMcpStatus", bad), R"({"ok":false,"error":"setMcpStatus requires {kind, label, visibility}"})");
    }
    EXPECT_TRUE(dispatcher.mcpIndicator.pill().visible);
    EXPECT_EQ(call("setMcpStatus", R"({"kind":"none"})"), R"({"ok":true})");
    EXPECT_FALSE(dispatcher.mcpIndicator.pill().visible);
}

TEST_F(DispatcherFixture, McpHandlersInstallReportAndRemove) {
    EXPECT_EQ(call("installMcp", R"({"token":""})"), R"({"ok":false,"error":"installMcp requires a non-empty \"token\""})");
    EXPECT_EQ(call("installMcp", R"({"token":"t","target":"vim"})"), R"({"ok":false,"error":"installMcp: unknown \"target\": vim"})");
    EXPECT_EQ(call("removeMcp", R"({"target":"vim"})"), R"({"ok":false,"error":"removeMcp: unknown \"target\": vim"})");
    EXPECT_EQ(call("mcpStatus", R"({"target":"vim"})"), R"({"ok":false,"error":"mcpStatus: unknown \"target\": vim"})");

    const std::string codePath = home.path() + "/.claude.json";
    EXPECT_EQ(call("installMcp", R"({"token":" ","target":7,"serverBase":"https://s.test"})"),
              R"({"ok":true,"name":"Claude Code","path":")" + codePath + R"("})");
    call("installMcp", R"({"token":"abcdefghijklmnopq","serverBase":"https://s.test"})");
    EXPECT_EQ(call("mcpStatus", R"({"target":" ","serverBase":"https://s.test"})"),
              R"({"ok":true,"installed":true,"urlMatches":true,"tokenPrefix":"abcdefghijkl"})");
    EXPECT_EQ(call("mcpStatus", R"({"target":""})"),
              R"({"ok":true,"targets":{"claudeCode":{"installed":true,"urlMatches":false,"tokenPrefix":"abcdefghijkl"},)"
              R"("claudeDesktop":{"installed":false,"urlMatches":false,"tokenPrefix":null}}})");
    EXPECT_EQ(call("removeMcp", R"({"force":"TRUE "})"),
              R"({"ok":true,"name":"Claude Code","path":")" + codePath + R"(","removed":true,"backupPath":")" + codePath + R"(.bak"})");
    EXPECT_EQ(call("removeMcp"), R"({"ok":true,"name":"Claude Code","path":")" + codePath + R"(","removed":false})");

    testing::writeFile(codePath, "{\n  // mine\n  \"a\": 1,\n}\n");
    const auto confirm = Json::parse(call("installMcp", R"({"token":"t"})"));
    EXPECT_EQ(confirm["ok"], false);
    EXPECT_EQ(confirm["needsConfirmation"], true);
    EXPECT_EQ(confirm["error"], "Claude Code config uses non-standard JSON (comments or trailing commas); confirm before overwriting.");
    EXPECT_EQ(Json::parse(call("installMcp", R"({"token":"t","force":true})"))["ok"], true);
}

TEST_F(DispatcherFixture, FileFailuresBecomeTheHandlersFailedAnswer) {
    testing::writeFile(home.path() + "/.config", "a file where the Claude folder's parent should be");
    const auto answer = Json::parse(call("installMcp", R"({"token":"t","target":"desktop"})"));
    EXPECT_EQ(answer["ok"], false);
    EXPECT_EQ(answer["error"].get<std::string>().rfind("installMcp failed: ", 0), 0u) << answer.dump();
}

}  // namespace
}  // namespace zephra::app
