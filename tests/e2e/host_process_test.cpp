// The real zephra-ai binary under Xvfb on a private session bus, with a probe application
// library that drives the host channels and reports what comes back.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/fake_instance_owner.h"
#include "tests/support/child_process.h"
#include "tests/support/program_exit.h"
#include "tests/support/fake_settings_portal.h"
#include "tests/support/fake_status_notifier_watcher.h"
#include "tests/support/x11_windows.h"

namespace zephra::testing {
namespace {

namespace fs = std::filesystem;

struct HostProcessTest : ::testing::Test {
    TempProfile profile;
    std::string install = profile.root() + "/install";
    std::unique_ptr<ChildProcess> host;

    void SetUp() override {
        fs::create_directories(install + "/data");
        fs::copy_file(ZEPHRA_HOST_BINARY, install + "/zephra-ai");
        fs::permissions(install + "/zephra-ai", fs::perms::owner_all);
        fs::copy_file(ZEPHRA_PROBE_APP, install + "/data/libzephra-app.so");
        fs::copy(ZEPHRA_APP_ASSETS, install + "/data/assets", fs::copy_options::recursive);
    }

    // A desktop with a tray, where closing hides the window instead of quitting: the
    // host's window once it shows, or nothing.
    std::optional<Window> startShownWithTray(FakeStatusNotifierWatcher& watcher, X11Display& x) {
        if (!watcher.start() || !x.ok()) return std::nullopt;
        start();
        if (!host || !awaitStderr(*host, "[tray] the icon is in the desktop's tray")) return std::nullopt;
        return x.awaitViewable("Zephra AI");
    }

    // Every test ends the host as the application would, and judges how it ended.
    void TearDown() override {
        if (host) {
            EXPECT_TRUE(endsCleanly(*host, quitting(*host)));
        }
    }

    static std::function<void()> quitting(ChildProcess& process) {
        return [&process] { process.writeLine("call zephra/window quit"); };
    }

    void start(std::vector<std::string> args = {}) {
        args.insert(args.begin(), install + "/zephra-ai");
        host = std::make_unique<ChildProcess>(args, profile.environment());
        ASSERT_TRUE(host->waitForPrefix("ready")) << host->stderrText();
    }

    std::string call(const std::string& channel, const std::string& method, const std::string& json = "") {
        host->writeLine("call " + channel + " " + method + " " + json);
        auto line = host->waitForPrefix("reply " + method + " ");
        return line ? line->substr(7 + method.size()) : "<no reply>";
    }

    std::string awaitEvent(const std::string& method) {
        auto line = host->waitForPrefix("event " + method + " ");
        return line ? line->substr(7 + method.size()) : "<no event>";
    }

    std::unique_ptr<ChildProcess> launch(std::vector<std::string> args, std::map<std::string, std::string> extraEnv = {}) {
        args.insert(args.begin(), install + "/zephra-ai");
        auto env = profile.environment();
        env.insert(extraEnv.begin(), extraEnv.end());
        return std::make_unique<ChildProcess>(args, env);
    }

    static bool stderrHas(ChildProcess& process, const std::string& text) {
        return process.stderrText().find(text) != std::string::npos;
    }
    static bool awaitStderr(ChildProcess& process, const std::string& text) {
        return ChildProcess::pumpUntil([&] { return stderrHas(process, text); });
    }
};

TEST_F(HostProcessTest, ArgumentsReachTheApplicationWithoutTheProgramPath) {
    host = std::make_unique<ChildProcess>(std::vector<std::string>{install + "/zephra-ai", "zephra://open?x=1", "bad\xff", "last"},
                                          profile.environment());
    auto args = host->waitForPrefix("args ");
    ASSERT_TRUE(args) << host->stderrText();
    EXPECT_EQ(*args, R"(args ["zephra://open?x=1","","last"])");
}

TEST_F(HostProcessTest, CloseHidesShowRestoresQuitEndsWithExitCodeZero) {
    FakeStatusNotifierWatcher watcher;
    X11Display x;
    auto window = startShownWithTray(watcher, x);
    ASSERT_TRUE(window) << (host ? host->stderrText() : "");

    x.requestClose(*window);  // the title bar's close button
    EXPECT_TRUE(x.awaitHidden("Zephra AI"));
    ASSERT_TRUE(host->running()) << host->stderrText();

    EXPECT_EQ(call("zephra/window", "show"), "success null");
    EXPECT_TRUE(x.awaitViewable("Zephra AI"));

    EXPECT_EQ(call("zephra/window", "close"), "success null");
    EXPECT_TRUE(x.awaitHidden("Zephra AI"));
    EXPECT_TRUE(host->running());

    host->writeLine("call zephra/window quit");
    EXPECT_TRUE(host->waitForPrefix("shutdown"));
    EXPECT_TRUE(endsCleanly(*host));
}

TEST_F(HostProcessTest, WithoutATrayClosingEndsTheProgram) {
    start();
    X11Display x;
    ASSERT_TRUE(x.ok());
    auto window = x.awaitViewable("Zephra AI");
    ASSERT_TRUE(window);
    x.requestClose(*window);
    EXPECT_TRUE(host->waitForPrefix("shutdown"));
    EXPECT_TRUE(endsCleanly(*host));
}

// Xvfb's GL is Mesa's software rasterizer, where the window draws without GL unless the
// user names a renderer.
TEST_F(HostProcessTest, TheWindowDrawsWithCairoOnSoftwareGlUnlessTheUserNamesARenderer) {
    const struct {
        std::map<std::string, std::string> environment;
        std::string renderer;
    } cases[] = {
        {{}, "GskCairoRenderer"},
        {{{"GSK_RENDERER", "gl"}}, "GskGLRenderer"},
    };
    for (const auto& c : cases) {
        host = launch({}, c.environment);
        ASSERT_TRUE(host->waitForPrefix("ready")) << host->stderrText();
        host->writeLine("renderer");
        EXPECT_EQ(host->waitForPrefix("renderer "), "renderer " + c.renderer) << host->stderrText();
        EXPECT_TRUE(endsCleanly(*host, quitting(*host)));
    }
}

TEST_F(HostProcessTest, MissingApplicationLibraryExitsWithOneAndSaysWhich) {
    fs::remove(install + "/data/libzephra-app.so");
    ChildProcess broken({install + "/zephra-ai"}, profile.environment());
    EXPECT_TRUE(endsCleanly(broken, {}, 1));
    EXPECT_NE(broken.stderrText().find("data/libzephra-app.so"), std::string::npos) << broken.stderrText();
}

TEST_F(HostProcessTest, AnApplicationWhoseRootThrowsIsAFailedStartWithExitCodeOne) {
    fs::copy_file(ZEPHRA_THROWING_APP, install + "/data/libzephra-app.so", fs::copy_options::overwrite_existing);
    ChildProcess failing({install + "/zephra-ai"}, profile.environment());
    EXPECT_TRUE(endsCleanly(failing, {}, 1));
    EXPECT_NE(failing.stderrText().find("Failed to create view controller."), std::string::npos) << failing.stderrText();
}

TEST_F(HostProcessTest, ChannelsAnswerAsTheCatalogueSays) {
    start();
    EXPECT_EQ(call("zephra/window", "customFrameActive"), "success true");
    EXPECT_EQ(call("zephra/window", "isMaximized"), "success false");
    EXPECT_EQ(call("zephra/window", "setTitle"), "notImplemented");
    EXPECT_EQ(call("com.hollin.zephra/theme", "setTheme", R"({"mode": "Dark"})"),
              "error bad_mode setTheme requires mode == 'light' | 'dark'");
    EXPECT_EQ(call("com.hollin.zephra/theme", "setTheme", R"("dark")"), "error bad_args setTheme expects a map argument");
    EXPECT_EQ(call("com.hollin.zephra/theme", "setTheme", R"({"mode": "dark", "background": "#1e293b"})"), "success null");
    EXPECT_EQ(call("zephra/dock_badge", "setBadge", R"({"count": "7"})"), "success null");
    EXPECT_EQ(call("zephra/system_theme", "getTaskbarTheme"), "success \"light\"");  // no portal on the bus
    EXPECT_EQ(call("zephra/nothing", "ping"), "noHandler");

    host->writeLine("raw zephra/window deadbeef");
    EXPECT_EQ(host->waitForPrefix("rawreply "), "rawreply 0");
    EXPECT_TRUE(ChildProcess::pumpUntil([&] {
        return host->stderrText().find("Unable to construct method call from message on channel zephra/window") != std::string::npos;
    }));
    EXPECT_TRUE(host->running());
}

TEST_F(HostProcessTest, BadgeCountReachesTheLauncherEntry) {
    LauncherEntryListener launcher;
    start();
    EXPECT_EQ(call("zephra/dock_badge", "setBadge", R"({"count": 3})"), "success null");
    EXPECT_EQ(call("zephra/dock_badge", "setBadge", R"({"count": {"$int64": 150}})"), "success null");
    EXPECT_EQ(call("zephra/dock_badge", "setBadge", R"({"count": {"$int64": 3000000000}})"), "success null");
    EXPECT_EQ(call("zephra/dock_badge", "setBadge", R"({"count": 0})"), "success null");
    struct Expected {
        std::int64_t count;
        bool visible;
    } expected[] = {{3, true}, {150, true}, {3'000'000'000, true}, {0, false}};  // beyond 32 bits: whole
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return launcher.updates().size() >= std::size(expected); }));
    const auto& u = launcher.updates();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(u[i].appUri, "application://ai.zephra.ZephraAI.desktop");
        EXPECT_TRUE(u[i].countWasInt64);
        EXPECT_EQ(u[i].count, expected[i].count);
        EXPECT_EQ(u[i].countVisible, expected[i].visible);
    }
}

TEST_F(HostProcessTest, DesktopColorSchemeDrivesTheTaskbarTheme) {
    FakeSettingsPortal portal(1);
    ASSERT_TRUE(portal.owned());
    start();
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return portal.readCalls() > 0; }));
    EXPECT_EQ(call("zephra/system_theme", "getTaskbarTheme"), "success \"dark\"");

    portal.setColorScheme(2);
    EXPECT_EQ(awaitEvent("taskbarThemeChanged"), R"({"mode": "light"})");
    EXPECT_EQ(call("zephra/system_theme", "getTaskbarTheme"), "success \"light\"");

    portal.setColorScheme(1);
    EXPECT_EQ(awaitEvent("taskbarThemeChanged"), R"({"mode": "dark"})");
}

TEST_F(HostProcessTest, SecondLaunchHandsItsArgumentsToTheRunningOneAndBringsItsHiddenWindowBack) {
    FakeStatusNotifierWatcher watcher;
    X11Display x;
    auto window = startShownWithTray(watcher, x);
    ASSERT_TRUE(window) << (host ? host->stderrText() : "");
    x.requestClose(*window);
    ASSERT_TRUE(x.awaitHidden("Zephra AI"));

    auto second = launch({"zephra://open?x=1", "two words"}, {{"DESKTOP_STARTUP_ID", "launcher-7_TIME4242"}});
    EXPECT_TRUE(endsCleanly(*second));
    EXPECT_FALSE(second->waitForLine([](const std::string& l) { return l.rfind("args ", 0) == 0; }, std::chrono::milliseconds(0)))
        << "the second launch loaded the application";
    EXPECT_EQ(second->stderrText(), "");

    EXPECT_TRUE(awaitStderr(*host, "[instance] arguments from another launch: ['zephra://open?x=1', 'two words']\n"))
        << host->stderrText();
    ASSERT_TRUE(x.awaitViewable("Zephra AI"));
    EXPECT_TRUE(host->running());
    EXPECT_EQ(call("zephra/window", "isMaximized"), "success false");  // still the same, working instance
}

TEST_F(HostProcessTest, TwoLaunchesAtOnceLeaveOneInstanceWithTheOthersArguments) {
    auto a = launch({"from-a"});
    auto b = launch({"from-b"});
    // Whichever wins the name runs; the other hands over and ends with 0.
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return !a->running() || !b->running(); })) << a->stderrText() << b->stderrText();
    auto& ended = a->running() ? *b : *a;
    auto& running = a->running() ? *a : *b;
    const std::string endedArgument = &ended == a.get() ? "from-a" : "from-b";
    EXPECT_TRUE(endsCleanly(ended));
    EXPECT_TRUE(awaitStderr(running, "[instance] arguments from another launch: ['" + endedArgument + "']\n")) << running.stderrText();
    EXPECT_TRUE(running.running());
    EXPECT_FALSE(stderrHas(running, "starting on its own")) << running.stderrText();
    EXPECT_TRUE(endsCleanly(running, quitting(running)));
}

TEST_F(HostProcessTest, LaunchStartsOnItsOwnWhenTheNameIsHeldByAnInstanceThatNeverAnswers) {
    FakeInstanceOwner hung(FakeInstanceOwner::Answer::never);
    ASSERT_TRUE(hung.owned());
    auto own = launch({"zephra://open?x=2"});
    auto args = own->waitForPrefix("args ");
    ASSERT_TRUE(args) << own->stderrText();
    EXPECT_EQ(*args, R"(args ["zephra://open?x=2"])");
    EXPECT_EQ(hung.calls(), 1);
    EXPECT_EQ(hung.lastArguments(), std::vector<std::string>{"zephra://open?x=2"});
    EXPECT_TRUE(stderrHas(*own, "[instance] the running instance did not answer within 5 s; starting on its own\n"))
        << own->stderrText();
    EXPECT_TRUE(endsCleanly(*own, quitting(*own)));
}

TEST_F(HostProcessTest, WithoutASessionBusTheProgramStartsAndSaysWhy) {
    auto alone = launch({}, {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + profile.root() + "/no-bus"}});
    ASSERT_TRUE(alone->waitForPrefix("ready")) << alone->stderrText();
    EXPECT_TRUE(stderrHas(*alone, "[instance] no session bus (")) << alone->stderrText();
    EXPECT_TRUE(endsCleanly(*alone, quitting(*alone)));
}

}  // namespace
}  // namespace zephra::testing
