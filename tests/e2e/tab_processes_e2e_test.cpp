// How tabs map onto web processes in the real program: each tab of the server has one of
// its own until the limit, then tabs share; a page of another origin gets its own; killing a
// shared one takes down exactly its tabs; and under the desktop's low-memory warning the
// tab left alone longest gives its page up and loads it again when shown.
#include <X11/keysym.h>

#include <csignal>
#include <set>

#include "tests/e2e/program_fixture.h"
#include "tests/support/fake_memory_monitor.h"
#include "tests/support/process_tree.h"
#include "tests/support/program_window.h"

namespace zephra::testing {
namespace {

constexpr const char* windowTitle = "Zephra AI";
constexpr int stripMiddle = 24;  // of the 48 px tab strip

struct TabProcessesTest : ProgramTest {
    void startClientWithProcessLimit(int limit) {
        auto env = clientEnvironment();
        env["ZEPHRA_WEB_PROCESS_LIMIT"] = std::to_string(limit);
        client = std::make_unique<ChildProcess>(std::vector<std::string>{ZEPHRA_BINARY}, env);
    }
    ::testing::AssertionResult awaitLoadStops(const std::string& url, int count) {
        const std::string line = "[wv] loadStop: " + url + "\n";
        if (ChildProcess::pumpUntil([&] { return countOf(client->stderrText(), line) >= count || !client->running(); }) &&
            countOf(client->stderrText(), line) >= count) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << countOf(client->stderrText(), line) << " of " << count << " loads of " << url;
    }
    // Waits for the number of web processes to settle at `expected` (WebKit may still be
    // ending a spare one); answers the last count seen.
    std::size_t awaitWebProcesses(std::size_t expected) {
        std::size_t seen = 0;
        ChildProcess::pumpUntil([&] { return (seen = webProcessesUnder(client->pid()).size()) == expected; });
        return seen;
    }
    // Waits for the web processes to be exactly `expected` (a spare one may still be
    // ending): judged by process id, so a new process in place of one that ended cannot pass.
    ::testing::AssertionResult awaitWebProcessIds(const std::set<pid_t>& expected) {
        std::set<pid_t> seen;
        if (ChildProcess::pumpUntil([&] { return (seen = webProcessesUnder(client->pid())) == expected; })) {
            return ::testing::AssertionSuccess();
        }
        auto failure = ::testing::AssertionFailure() << "web processes:";
        for (pid_t pid : seen) failure << " " << pid << (expected.count(pid) ? "" : " (new)");
        return failure;
    }
};

// A busy or hung tab stalls no other, and a new tab never waits behind the others' pages.
TEST_F(TabProcessesTest, EachTabOfTheServerHasAWebProcessOfItsOwn) {
    seedBaseUrl(base());
    startClient();
    ASSERT_TRUE(awaitLoadStops(base() + "/specs", 1));
    ASSERT_EQ(awaitWebProcesses(1), 1u);
    const pid_t first = *webProcessesUnder(client->pid()).begin();
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    window.pressKeys({XK_Control_L}, XK_t);
    ASSERT_TRUE(awaitLoadStops(base() + "/specs", 2));
    window.pressKeys({XK_Control_L}, XK_t);
    ASSERT_TRUE(awaitLoadStops(base() + "/specs", 3));
    EXPECT_EQ(awaitWebProcesses(3), 3u);
    EXPECT_EQ(webProcessesUnder(client->pid()).count(first), 1u) << "the first tab's process changed";
}

// Past the limit a new tab joins the process that holds the fewest tabs, the oldest first.
TEST_F(TabProcessesTest, PastTheLimitNewTabsJoinTheLeastLoadedProcess) {
    seedBaseUrl(base());
    startClientWithProcessLimit(2);
    ASSERT_TRUE(awaitLoadStops(base() + "/specs", 1));
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    window.pressKeys({XK_Control_L}, XK_t);
    ASSERT_TRUE(awaitLoadStops(base() + "/specs", 2));
    ASSERT_EQ(awaitWebProcesses(2), 2u);
    const auto two = webProcessesUnder(client->pid());
    for (int loads = 3; loads <= 5; ++loads) {
        window.pressKeys({XK_Control_L}, XK_t);
        ASSERT_TRUE(awaitLoadStops(base() + "/specs", loads));
    }
    EXPECT_TRUE(awaitWebProcessIds(two)) << "five tabs, a limit of two";
}

// The server's playground opens a page of a second server (another port, so another
// origin) as a new tab on a click.
TEST_F(TabProcessesTest, APageOfAnotherOriginGetsItsOwnProcess) {
    DevServer other;
    other.start(0);
    const std::string foreign = other.baseUrl() + "/specs";
    seedBaseUrl(baseVia(server, "/playground?open=" + uriEscape(foreign)));
    startClient();
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/playground?open="));
    ASSERT_EQ(awaitWebProcesses(1), 1u);
    const pid_t serverProcess = *webProcessesUnder(client->pid()).begin();
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    window.click(window.size().width / 2, window.size().height / 2);
    ASSERT_TRUE(awaitLoadStops(foreign, 1));
    EXPECT_EQ(awaitWebProcesses(2), 2u);
    EXPECT_EQ(webProcessesUnder(client->pid()).count(serverProcess), 1u) << "the server's tab changed process";
}

// Tabs that share a process go down together when it is killed, and no others: not the
// tab of another origin. Reload on each crash page brings its page back.
TEST_F(TabProcessesTest, KillingTheSharedProcessCrashesExactlyItsTabsAndReloadBringsEachBack) {
    DevServer other;
    other.start(0);
    const std::string foreign = other.baseUrl() + "/specs";
    const std::string home = base() + "/playground?open=" + uriEscape(foreign);
    seedBaseUrl(baseVia(server, "/playground?open=" + uriEscape(foreign)));
    startClientWithProcessLimit(1);  // the other origin's tab is outside the count
    ASSERT_TRUE(awaitLoadStops(home, 1));
    ASSERT_EQ(awaitWebProcesses(1), 1u);
    const pid_t shared = *webProcessesUnder(client->pid()).begin();
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    const int middleX = window.size().width / 2, middleY = window.size().height / 2;
    window.click(middleX, middleY);  // tab-1: the other origin's page
    ASSERT_TRUE(awaitLoadStops(foreign, 1));
    ASSERT_EQ(awaitWebProcesses(2), 2u);
    auto processes = webProcessesUnder(client->pid());
    ASSERT_EQ(processes.erase(shared), 1u) << "the server's tab changed process";
    const pid_t foreignProcess = *processes.begin();
    window.pressKeys({XK_Control_L}, XK_t);  // tab-2: the server's home again
    ASSERT_TRUE(awaitLoadStops(home, 2));
    ASSERT_TRUE(awaitWebProcessIds({shared, foreignProcess})) << "the second tab of the server did not join its process";

    ::kill(shared, SIGKILL);
    const std::string crashed = "[wv] the web process of ";
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return countOf(client->stderrText(), crashed) >= 2; }));
    const std::string log = client->stderrText();
    EXPECT_EQ(countOf(log, crashed + "tab-0 crashed at " + home + "\n"), 1) << log;
    EXPECT_EQ(countOf(log, crashed + "tab-2 crashed at " + home + "\n"), 1) << log;
    EXPECT_EQ(countOf(log, crashed + "tab-1 "), 0) << log;
    // The crash pages may already have a new process of their own: what counts is that the
    // other origin's process is the one it was.
    EXPECT_EQ(webProcessesUnder(client->pid()).count(foreignProcess), 1u) << "the other origin's process went too";
    EXPECT_TRUE(ChildProcess::pumpUntil([&] { return webProcessesUnder(client->pid()).count(shared) == 0; }));

    // The crash page's one link is Reload: focus the page, step onto the link, press it.
    const auto reloadShownTab = [&](int loadsBefore) {
        window.click(middleX, middleY);
        window.pressKeys({}, XK_Tab);
        window.pressKeys({}, XK_Return);
        return awaitLoadStops(home, loadsBefore + 1);
    };
    EXPECT_TRUE(reloadShownTab(2)) << "tab-2";
    window.pressKeys({XK_Control_L}, XK_Tab);  // round to tab-0
    EXPECT_TRUE(reloadShownTab(3)) << "tab-0";
}

struct MemoryPressureTest : TabProcessesTest {
    FakeMemoryMonitor monitor;
    void SetUp() override {
        TabProcessesTest::SetUp();
        ASSERT_TRUE(monitor.owned());
    }
    void startWithPortalMonitor() {
        auto env = clientEnvironment();
        // GIO takes the portal's monitor only where portals are in use.
        env["GIO_USE_MEMORY_MONITOR"] = "portal";
        env["GIO_USE_PORTALS"] = "1";
        env["GTK_USE_PORTAL"] = "1";
        client = std::make_unique<ChildProcess>(std::vector<std::string>{ZEPHRA_BINARY}, env);
    }
};

TEST_F(MemoryPressureTest, TheLongestUnusedBackgroundTabGivesItsPageBackAndComesBackAtItsAddress) {
    const std::string kept = base() + "/specs?kept=1";
    seedBaseUrl(baseVia(server, "/specs?kept=1"));
    startWithPortalMonitor();
    ASSERT_TRUE(awaitLoadStops(kept, 1));
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    window.pressKeys({XK_Control_L}, XK_t);
    ASSERT_TRUE(awaitLoadStops(kept, 2));
    window.pressKeys({XK_Control_L}, XK_t);
    ASSERT_TRUE(awaitLoadStops(kept, 3));

    monitor.warn(50);
    // tab-0 was shown first and tab-2 is in front.
    ASSERT_TRUE(awaitLog("[wv] unloaded tab-0 to free memory"));
    // A second warning takes tab-1, the last background tab. Judged once that is done, a
    // first warning that took tab-1 too shows as its line before the second warning.
    const std::size_t beforeSecond = client->stderrText().size();
    monitor.warn(50);
    ASSERT_TRUE(awaitLog("[wv] unloaded tab-1 to free memory"));
    EXPECT_GE(client->stderrText().find("[wv] unloaded tab-1"), beforeSecond) << "a low warning takes back one tab only";
    EXPECT_EQ(countOf(client->stderrText(), "[wv] unloaded tab-1"), 1);
    EXPECT_EQ(countOf(client->stderrText(), "[wv] loadStop: " + kept + "\n"), 3) << "nothing loads until the tab is shown";

    // Closing tab-2 brings tab-1 to the front and closing that one tab-0; each loads its
    // address again when shown. The strip shows each close.
    const auto strip = [&] {
        std::vector<std::optional<std::uint32_t>> row;
        for (int x = 0; x < window.size().width; x += 8) row.push_back(window.pixelAt(x, stripMiddle));
        return row;
    };
    const auto threeTabs = strip();
    window.pressKeys({XK_Control_L}, XK_w);
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return strip() != threeTabs; })) << "Ctrl+W closed no tab";
    ASSERT_TRUE(awaitLoadStops(kept, 4)) << "tab-1 did not load its address again";
    window.pressKeys({XK_Control_L}, XK_w);
    EXPECT_TRUE(awaitLoadStops(kept, 5)) << "tab-0 did not load its address again";
}

}  // namespace
}  // namespace zephra::testing
