#include "app/theme/native_theme_channel.h"

#include <gtest/gtest.h>

#include "app/support/host_call.h"
#include "channel/engine_context.h"
#include "tests/support/scripted_host_channel.h"

namespace zephra::app {
namespace {

using channel::Value;
using channel::ValueMap;
using testing::HostReply;

TEST(NativeThemeChannel, SendsThePagesThemeAndAbsorbsAllButAnUnreadableReply) {
    struct Case {
        const char* name;
        HostReply reply;
        const char* outcome;
        bool recorded;  // whether the scripted host keeps what it got
    } cases[] = {
        {"no handler", HostReply::noHandler, "ok", false},
        {"not implemented", HostReply::notImplemented, "ok", true},
        {"error answer", HostReply::error, "ok", true},
        {"success", HostReply::noValue, "ok", true},
        {"unreadable reply", HostReply::malformed, "failed", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScriptedHostChannel host(themeChannelName);
        host.answer(c.reply);
        NativeThemeChannel theme(host.link.appEnd());
        auto task = theme.setTheme("#1e293bff", "dark");
        host.loop.runAll();
        ASSERT_TRUE(task.done());
        std::string outcome = "ok";
        try {
            task.result();
        } catch (const HostCallFailure&) {
            outcome = "failed";
        }
        EXPECT_EQ(outcome, c.outcome);
        if (!c.recorded) continue;
        EXPECT_EQ(host.calls, std::vector<std::string>{"setTheme"});
        EXPECT_EQ(host.arguments, std::vector<Value>{Value(ValueMap{{"mode", "dark"}, {"background", "#1e293bff"}})});
    }
}

}  // namespace
}  // namespace zephra::app
