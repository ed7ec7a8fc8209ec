/*
 * Tests the host's handlers on the window, theme, dock badge and system theme channels by talking
 * to them from the application's end of a MessengerLink. Messages only move when the
 * ManualMainLoop runs, so each helper call invokes a method, runs the loop dry and reads the
 * reply. RecordingWindow stands in for the window and lets the tests check which window call each
 * method led to. Host-to-application events are checked by handlers set on the application end.
 */
#include "host/core/host_channels.h"

#include <gtest/gtest.h>

#include "channel/engine_context.h"
#include "channel/messenger_link.h"
#include "tests/support/manual_main_loop.h"

namespace zephra::host {
namespace {

using channel::MethodChannel;
using channel::MethodResult;
using channel::Value;
using channel::ValueMap;

// Stands in for the GTK window; records what the handlers asked of it.
struct RecordingWindow : HostWindow {
    // One entry per command in the order the handlers ran them, so a test can check that exactly
    // one action happened.
    std::vector<std::string> actions;
    // Returned as they stand by the query methods, so a test sets them before calling isMaximized
    // or customFrameActive.
    bool maximized = false;
    bool customFrame = true;
    std::string taskbarMode = "light";
    // Stays empty until setTheme passes validation, which lets tests prove that a bad theme was
    // never applied.
    std::optional<TitleBarTheme> theme;
    // Every count the badge handler passed on, including the 0 it falls back to.
    std::vector<std::int64_t> badges;
    // Lets a test run code inside the quit handler, such as tearing down the channels.
    std::function<void()> onQuit;

    void showWindow() override { actions.push_back("show"); }
    void hideWindow() override { actions.push_back("hide"); }
    void startDrag() override { actions.push_back("startDrag"); }
    void minimizeWindow() override { actions.push_back("minimize"); }
    void maximizeRestore() override { actions.push_back("maximizeRestore"); }
    void requestClose() override { actions.push_back("close"); }
    bool isWindowMaximized() const override { return maximized; }
    bool customFrameActive() const override { return customFrame; }
    void quit() override {
        actions.push_back("quit");
        if (onQuit) onQuit();
    }
    void applyTitleBarTheme(const TitleBarTheme& t) override { theme = t; }
    std::string taskbarThemeMode() const override { return taskbarMode; }
    void updateTaskbarBadge(std::int64_t count) override { badges.push_back(count); }
    void setKeepRunningInTray(bool keep) override { keepInTray.push_back(keep); }
    std::vector<bool> keepInTray;
};

struct HostChannelsTest : ::testing::Test {
    testing::ManualMainLoop loop;
    // Deliveries go through the loop's post, so nothing reaches either end until loop.runAll().
    std::unique_ptr<channel::MessengerLink> link = std::make_unique<channel::MessengerLink>(loop.post());
    RecordingWindow window;
    // Declared after link and window so it is built from both of them and destroyed before them.
    std::unique_ptr<HostChannels> channels = std::make_unique<HostChannels>(link->hostEnd(), window);

    // A fresh application-side channel is used per call. Because the loop is run to completion,
    // the reply, if any, has arrived by the time the result is read.
    MethodResult call(const char* channelName, const std::string& method, const Value& arg = {}) {
        MethodChannel app(link->appEnd(), channelName);
        std::optional<MethodResult> result;
        app.invoke(method, arg, [&](MethodResult r) { result = std::move(r); });
        loop.runAll();
        // When no reply came back, the result reads as noHandler. HandlersAreGoneWithTheChannels
        // relies on this.
        return result.value_or(MethodResult::noHandler());
    }
};

TEST_F(HostChannelsTest, WindowCommandsActAndAnswerNull) {
    for (const char* method : {"show", "hide", "startDrag", "minimize", "maximizeRestore", "close"}) {
        SCOPED_TRACE(method);
        window.actions.clear();
        // The argument is not used by these commands, so a stray string must not turn into an
        // error.
        auto r = call(windowChannelName, method, Value("ignored argument"));
        EXPECT_EQ(r.kind, MethodResult::Kind::success);
        EXPECT_TRUE(r.value.isNull());
        EXPECT_EQ(window.actions, std::vector<std::string>{method});
    }
}

TEST_F(HostChannelsTest, WindowQueriesAnswerBooleans) {
    window.maximized = true;
    window.customFrame = false;
    EXPECT_EQ(call(windowChannelName, "isMaximized").value, Value(true));
    EXPECT_EQ(call(windowChannelName, "customFrameActive").value, Value(false));
}

TEST_F(HostChannelsTest, KeepRunningInTrayTakesOnlyABoolean) {
    // Only the two real booleans reach the window. The string "false" is refused with bad_args and
    // never recorded.
    EXPECT_EQ(call(windowChannelName, "setKeepRunningInTray", Value(false)).kind, MethodResult::Kind::success);
    EXPECT_EQ(call(windowChannelName, "setKeepRunningInTray", Value(true)).kind, MethodResult::Kind::success);
    auto bad = call(windowChannelName, "setKeepRunningInTray", Value("false"));
    EXPECT_EQ(bad.kind, MethodResult::Kind::error);
    EXPECT_EQ(bad.error.code, "bad_args");
    EXPECT_EQ(window.keepInTray, (std::vector<bool>{false, true}));
}

// Each name here is unknown on the channel it is sent to, which proves that methods do not leak
// between channels. No window action is taken for any of them.
TEST_F(HostChannelsTest, UnknownMethodsAreNotImplementedOnEveryChannel) {
    EXPECT_EQ(call(windowChannelName, "setTitle").kind, MethodResult::Kind::notImplemented);
    EXPECT_EQ(call(windowChannelName, "Show").kind, MethodResult::Kind::notImplemented);  // case-sensitive
    EXPECT_EQ(call(themeChannelName, "getTheme").kind, MethodResult::Kind::notImplemented);
    EXPECT_EQ(call(dockBadgeChannelName, "clearBadge").kind, MethodResult::Kind::notImplemented);
    EXPECT_EQ(call(systemThemeChannelName, "setTaskbarTheme").kind, MethodResult::Kind::notImplemented);
    EXPECT_TRUE(window.actions.empty());
}

TEST_F(HostChannelsTest, SetThemeAppliesOnlyValidThemes) {
    // Mode matching is case-sensitive, so "Dark" fails with bad_mode and the window's theme stays
    // unset.
    auto bad = call(themeChannelName, "setTheme", Value(ValueMap{{"mode", "Dark"}}));
    EXPECT_EQ(bad.kind, MethodResult::Kind::error);
    EXPECT_EQ(bad.error.code, "bad_mode");
    EXPECT_FALSE(window.theme);

    auto ok = call(themeChannelName, "setTheme", Value(ValueMap{{"mode", "dark"}, {"background", "#1e293b"}}));
    EXPECT_EQ(ok.kind, MethodResult::Kind::success);
    ASSERT_TRUE(window.theme);
    // The hex pairs 1e, 29 and 3b of "#1e293b" give 30, 41 and 59 for red, green and blue.
    EXPECT_EQ(window.theme->caption, (Rgb{30, 41, 59}));
}

// Every case succeeds and passes exactly one count to the window. Integer counts arrive whole,
// even past 32 bits, while a count of any other type, a missing key, a non-map or null falls back
// to 0.
TEST_F(HostChannelsTest, SetBadgeAlwaysSucceedsWithTheReadCount) {
    struct Case {
        const char* name;
        Value argument;
        std::int64_t count;
    } cases[] = {
        {"int32", Value(ValueMap{{"count", 3}}), 3},
        {"int64", Value(ValueMap{{"count", std::int64_t{150}}}), 150},
        {"beyond 32 bits, whole", Value(ValueMap{{"count", std::int64_t{3'000'000'000}}}), 3'000'000'000},
        {"the largest total", Value(ValueMap{{"count", INT64_MAX}}), INT64_MAX},
        {"negative", Value(ValueMap{{"count", -5}}), -5},
        {"string count", Value(ValueMap{{"count", "3"}}), 0},
        {"bool count", Value(ValueMap{{"count", true}}), 0},
        {"missing count", Value(ValueMap{{"other", 3}}), 0},
        {"not a map", Value(3), 0},
        {"null", Value(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.badges.clear();
        EXPECT_EQ(call(dockBadgeChannelName, "setBadge", c.argument).kind, MethodResult::Kind::success);
        EXPECT_EQ(window.badges, std::vector<std::int64_t>{c.count});
    }
}

// The window's reported mode is answered as a plain string.
TEST_F(HostChannelsTest, TaskbarThemeAnswersTheDesktopMode) {
    window.taskbarMode = "dark";
    EXPECT_EQ(call(systemThemeChannelName, "getTaskbarTheme").value, Value("dark"));
}

// Host events arrive in the order they were sent, a boolean described as true and a map as its
// JSON-like text.
TEST_F(HostChannelsTest, EventsReachTheApplicationsHandlers) {
    MethodChannel appWindow(link->appEnd(), windowChannelName);
    MethodChannel appTheme(link->appEnd(), systemThemeChannelName);
    std::vector<std::string> seen;
    appWindow.setHandler([&](const channel::MethodCall& c, channel::MethodResponder&) {
        seen.push_back(c.method + "=" + channel::describe(c.argument));
    });
    appTheme.setHandler([&](const channel::MethodCall& c, channel::MethodResponder&) {
        seen.push_back(c.method + "=" + channel::describe(c.argument));
    });
    channels->notifyWindowStateChanged(true);
    channels->notifyTaskbarThemeChanged("dark");
    loop.runAll();
    EXPECT_EQ(seen, (std::vector<std::string>{"windowStateChanged=true", "taskbarThemeChanged={\"mode\": \"dark\"}"}));
}

// The handler destroys the channels and the link while it is still running. The test passes only
// if nothing touches them afterwards and the reply is discarded instead of delivered.
TEST_F(HostChannelsTest, QuitTearingDownTheChannelsInsideItsHandlerIsSafe) {
    window.onQuit = [&] {
        channels.reset();
        link.reset();
    };
    MethodChannel app(link->appEnd(), windowChannelName);
    bool replied = false;
    app.invoke("quit", {}, [&](MethodResult) { replied = true; });
    loop.runAll();
    EXPECT_EQ(window.actions, std::vector<std::string>{"quit"});
    EXPECT_FALSE(replied);  // its engine is gone: dropped silently
}

// With the channels destroyed, the call gets no reply, so the helper reports noHandler.
TEST_F(HostChannelsTest, HandlersAreGoneWithTheChannels) {
    channels.reset();
    EXPECT_EQ(call(windowChannelName, "show").kind, MethodResult::Kind::noHandler);
}

}  // namespace
}  // namespace zephra::host
