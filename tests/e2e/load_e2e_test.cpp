// Many calls at once from many tabs: every call gets exactly one answer that matches it,
// the launcher entry ends at the exact sum, and a burst of notifications reaches the
// notification server in order, each new, and a click on any of them finds its own.
// bench/load_soak runs the long forms.
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "tests/e2e/program_fixture.h"
#include "tests/support/fake_notification_server.h"
#include "tests/support/fake_settings_portal.h"
#include "tests/support/program_window.h"

namespace zephra::testing {
namespace {

// The suite's sizes; bench/load_soak runs the same tests larger.
int sized(const char* variable, int suiteSize) {
    const char* value = std::getenv(variable);
    return value ? std::atoi(value) : suiteSize;
}

struct LoadTest : ProgramTest {
    // Opens `tabs` tabs at the seeded page (the first is there at start) and waits for
    // each one's report.
    std::vector<Json> runInTabs(int tabs, std::chrono::seconds pageRuns = std::chrono::seconds(0)) {
        auto isLoad = [](const Json& r) { return r.value("page", "") == "load"; };
        // The first page has loaded; its calls may run on for `pageRuns`, with the others'.
        if (!awaitLog("[wv] loadStop: ")) return {};
        ProgramWindow window("Zephra AI");
        if (!window.ok()) return {};
        for (int opened = 1; opened < tabs; ++opened) window.pressKeys({XK_Control_L}, XK_t);
        std::vector<Json> reports;
        ChildProcess::pumpUntil([&] {
            reports.clear();
            for (const auto& entry : server.results().entries()) {
                if (isLoad(entry)) reports.push_back(entry);
            }
            return static_cast<int>(reports.size()) >= tabs;
        }, patience + pageRuns);
        return reports;
    }
};

TEST_F(LoadTest, BadgeCallsFromManyTabsAddUpExactly) {
    const int tabs = sized("ZEPHRA_LOAD_TABS", 5), calls = sized("ZEPHRA_LOAD_CALLS", 100);
    LauncherEntryListener launcher;
    const auto started = std::chrono::steady_clock::now();
    seedBaseUrl(baseVia(server, "/load?handler=setBadge&calls=" + std::to_string(calls)));
    startClient();
    const auto reports = runInTabs(tabs);
    ASSERT_EQ(static_cast<int>(reports.size()), tabs);
    std::set<std::string> seen;
    for (const auto& report : reports) {
        EXPECT_EQ(report.value("answered", 0), calls) << report.dump();
        EXPECT_EQ(report.value("ok", 0), calls) << report.dump();
        seen.insert(report.value("tab", ""));
    }
    EXPECT_EQ(static_cast<int>(seen.size()), tabs) << "a tab reported twice";
    // Each tab's last count is `calls`; the entry shows their sum once everything is in.
    EXPECT_TRUE(ChildProcess::pumpUntil([&] {
        const auto& updates = launcher.updates();
        return !updates.empty() && updates.back().count == tabs * calls && updates.back().countVisible;
    })) << (launcher.updates().empty() ? -1 : launcher.updates().back().count);
    std::printf("load: badge tabs=%d calls_per_tab=%d launcher_total=%lld seconds=%.1f\n", tabs, calls,
                static_cast<long long>(launcher.updates().empty() ? -1 : launcher.updates().back().count),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

TEST_F(LoadTest, NotificationBurstArrivesInOrderAndAClickFindsItsOwn) {
    const int calls = sized("ZEPHRA_LOAD_BURST", 200);
    FakeNotificationServer daemon;
    ASSERT_TRUE(daemon.owned());
    seedBaseUrl(baseVia(server, "/load?handler=showNotification&calls=" + std::to_string(calls)));
    startClient();
    const auto reports = runInTabs(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].value("ok", 0), calls) << reports[0].dump();
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return static_cast<int>(daemon.notifications().size()) >= calls; }))
        << daemon.notifications().size();
    for (int i = 0; i < calls; ++i) {
        const auto& shown = daemon.notifications()[i];
        EXPECT_EQ(shown.summary, "n" + std::to_string(i + 1));
        EXPECT_EQ(shown.replacesId, 0u) << "n" << i + 1 << " replaced an earlier notification";
    }
    EXPECT_EQ(static_cast<int>(daemon.notifications().size()), calls) << "a notification was shown twice";

    // A click on one from the middle opens that one's target, not a neighbour's.
    const int middle = calls / 2;
    const std::string target = base() + "/specs?notification=" + std::to_string(middle);
    const std::size_t logBefore = client->stderrText().size();
    daemon.invokeAction(daemon.notifications()[middle - 1].id, "default");
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + target + "\n"));
    const std::string after = client->stderrText().substr(logBefore);
    const auto nextStart = after.find("[wv] loadStart: ");
    ASSERT_NE(nextStart, std::string::npos);
    EXPECT_EQ(after.substr(nextStart, after.find('\n', nextStart) - nextStart), "[wv] loadStart: " + target) << after;
    std::printf("load: notifications=%d in_order_new=%s\n", calls, HasFailure() ? "no" : "yes");
}

// Several tabs calling at the same time, batch after batch: nothing lost, nothing twice, and
// each answer echoes the number only its own call sent.
TEST_F(LoadTest, ConcurrentTabsGetOneAnswerPerCall) {
    const int tabs = sized("ZEPHRA_LOAD_CONCURRENT_TABS", 3), seconds = sized("ZEPHRA_LOAD_SECONDS", 0);
    seedBaseUrl(baseVia(server, "/load?handler=setBadge&nonces=1&calls=200&seconds=" + std::to_string(seconds)));
    startClient();
    const auto reports = runInTabs(tabs, std::chrono::seconds(seconds));
    ASSERT_EQ(static_cast<int>(reports.size()), tabs);
    long long sent = 0;
    for (const auto& report : reports) {
        sent += report.value("sent", 0);
        EXPECT_GE(report.value("sent", 0), 200) << report.dump();
        EXPECT_EQ(report.value("answered", 0), report.value("sent", -1)) << report.dump();
        EXPECT_EQ(report.value("ok", 0), report.value("sent", -1)) << report.dump();
        EXPECT_EQ(report.value("failed", -1), 0) << report.dump();
    }
    std::printf("load: concurrent tabs=%d seconds=%d calls=%lld all_answered_once=%s\n", tabs, seconds, sent,
                HasFailure() ? "no" : "yes");
}

}  // namespace
}  // namespace zephra::testing
