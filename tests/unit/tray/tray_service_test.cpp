#include "app/tray/tray_service.h"

#include <gtest/gtest.h>

#include "channel/engine_context.h"
#include "tests/support/scripted_host_channel.h"

namespace zephra::app {
namespace {

using testing::HostReply;
using testing::ScriptedHostChannel;

struct TrayServiceTest : ::testing::Test {
    ScriptedHostChannel host{windowChannelName};
    NativeWindowController window{host.link.appEnd()};
    std::vector<std::string> actions;
    TrayService service{window, action("settings action"), action("mcp action")};

    TrayService::Action action(std::string name) {
        return [this, name]() -> Task<void> {
            actions.push_back(name);
            co_return;
        };
    }
};

TEST_F(TrayServiceTest, MenuListsTheFourEntriesInOrder) {
    EXPECT_EQ(service.menuFor(), (std::vector<TrayMenuEntry>{
                                     {"show", "Show Zephra AI"},
                                     {"mcp", "Install Zephra MCP\xE2\x80\xA6"},
                                     {"settings", "Server Base URL\xE2\x80\xA6"},
                                     {"quit", "Quit Zephra AI"},
                                 }));
}

TEST_F(TrayServiceTest, EachKeyRunsItsOwnAction) {
    struct Case {
        const char* key;
        std::vector<std::string> windowCalls;
        std::vector<std::string> actions;
    } cases[] = {
        {"show", {"show"}, {}},
        {"mcp", {}, {"mcp action"}},
        {"settings", {}, {"settings action"}},
        {"quit", {"quit"}, {}},
        {"unknown", {}, {}},
        {"", {}, {}},
        {"Quit", {}, {}},
    };
    host.answer(HostReply::noValue);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        host.calls.clear();
        actions.clear();
        auto task = service.onMenuItemSelected(c.key);
        host.loop.runAll();
        EXPECT_TRUE(task.done());
        EXPECT_EQ(host.calls, c.windowCalls);
        EXPECT_EQ(actions, c.actions);
    }
}

TEST_F(TrayServiceTest, QuitWithoutAHostHandlerCompletesQuietly) {
    host.answer(HostReply::noHandler);
    auto task = service.onMenuItemSelected("quit");
    host.loop.runAll();
    ASSERT_TRUE(task.done());
    EXPECT_NO_THROW(task.result());
}

}  // namespace
}  // namespace zephra::app
