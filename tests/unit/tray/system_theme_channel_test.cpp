#include "app/tray/system_theme_channel.h"

#include <gtest/gtest.h>

#include "channel/engine_context.h"
#include "tests/support/captured_log.h"
#include "tests/support/scripted_host_channel.h"

namespace zephra::app {
namespace {

using channel::Value;
using channel::ValueMap;
using testing::HostReply;
using testing::ScriptedHostChannel;

TEST(SystemThemeChannel, IsLightUnlessTheHostSaysExactlyDark) {
    struct Case {
        const char* name;
        HostReply reply;
        Value value;
        bool light;
        bool logged;
    } cases[] = {
        {"dark", HostReply::value, Value("dark"), false, false},
        {"light", HostReply::value, Value("light"), true, false},
        {"other case", HostReply::value, Value("Dark"), true, false},
        {"another word", HostReply::value, Value("dim"), true, false},
        {"not a string", HostReply::value, Value(true), true, false},
        {"no value", HostReply::noValue, {}, true, false},
        {"no handler", HostReply::noHandler, {}, true, false},
        {"not implemented", HostReply::notImplemented, {}, true, false},
        {"error answer", HostReply::error, {}, true, true},
        {"unreadable reply", HostReply::malformed, {}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::CapturedLog log;
        ScriptedHostChannel host(systemThemeChannelName);
        host.answer(c.reply, c.value);
        SystemThemeChannel channel(host.link.appEnd());
        auto light = channel.isLight();
        host.loop.runAll();
        ASSERT_TRUE(light.done());
        EXPECT_EQ(light.result(), c.light);
        if (c.logged) {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0].rfind("[tray] getTaskbarTheme failed: ", 0), 0u) << log.lines[0];
            EXPECT_NE(log.lines[0].find('\n'), std::string::npos) << "the failure's origin follows a line break";
        } else {
            EXPECT_TRUE(log.lines.empty());
        }
    }
}

TEST(SystemThemeChannel, ChangesReachTheListenerOnlyAsAMapOfTheRightMethod) {
    struct Case {
        const char* name;
        const char* method;
        Value argument;
        std::vector<bool> heard;
    } cases[] = {
        {"dark", "taskbarThemeChanged", Value(ValueMap{{"mode", Value("dark")}}), {false}},
        {"light", "taskbarThemeChanged", Value(ValueMap{{"mode", Value("light")}}), {true}},
        {"mode missing", "taskbarThemeChanged", Value(ValueMap{}), {true}},
        {"mode in other case", "taskbarThemeChanged", Value(ValueMap{{"mode", Value("DARK")}}), {true}},
        {"string argument", "taskbarThemeChanged", Value("dark"), {}},
        {"no argument", "taskbarThemeChanged", Value(), {}},
        {"other method", "themeChanged", Value(ValueMap{{"mode", Value("dark")}}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHostChannel host(systemThemeChannelName);
        SystemThemeChannel channel(host.link.appEnd());
        std::vector<bool> heard;
        channel.onChanged = [&](bool light) { heard.push_back(light); };
        channel.listen();
        host.send(c.method, c.argument);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST(SystemThemeChannel, ChangesBeforeAnyoneListensAreDroppedAndStillAnswered) {
    ScriptedHostChannel host(systemThemeChannelName);
    SystemThemeChannel channel(host.link.appEnd());
    channel.listen();
    std::optional<channel::MethodResult> reply;
    host.channel.invoke("taskbarThemeChanged", Value(ValueMap{{"mode", Value("dark")}}),
                        [&](channel::MethodResult r) { reply = std::move(r); });
    host.loop.runAll();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->kind, channel::MethodResult::Kind::success);
    EXPECT_TRUE(reply->value.isNull());
}

}  // namespace
}  // namespace zephra::app
