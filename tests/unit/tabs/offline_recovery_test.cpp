// Offline tabs come back: probes wait longer each time up to a bound, a reachable server
// or the network's return reloads the tab, and a tab that is back or closed is left alone.
#include <gtest/gtest.h>

#include "app/tabs/offline_recovery.h"
#include "tests/support/manual_scheduler.h"

namespace zephra::app {
namespace {

using namespace std::chrono_literals;
using zephra::testing::ManualScheduler;

struct Recovery : ::testing::Test {
    ManualScheduler scheduler;
    std::vector<std::pair<std::string, std::function<void(bool)>>> probes;  // url and its answer
    std::vector<std::string> reloads;                                      // "tab url"
    OfflineRecovery recovery{scheduler,
                             [this](const std::string& url, std::function<void(bool)> done) {
                                 probes.emplace_back(url, std::move(done));
                             },
                             [this](const std::string& tab, const std::string& url) { reloads.push_back(tab + " " + url); }};

    // The times, from now, at which the probes of a server that never answers go out.
    std::vector<std::int64_t> probeTimes(int count) {
        std::vector<std::int64_t> times;
        const std::int64_t start = scheduler.nowMs();
        while (static_cast<int>(times.size()) < count) {
            const auto before = probes.size();
            scheduler.advance(1s);
            if (probes.size() > before) {
                times.push_back((scheduler.nowMs() - start) / 1000);
                probes.back().second(false);
            }
        }
        return times;
    }
};

TEST_F(Recovery, ProbesBackOffToABound) {
    recovery.tabOffline("tab-0", "http://s/specs");
    // Waits of 1, 2, 4, 8, 16 and then 30 seconds.
    EXPECT_EQ(probeTimes(8), (std::vector<std::int64_t>{1, 3, 7, 15, 31, 61, 91, 121}));
    EXPECT_EQ(probes.front().first, "http://s/specs");
    EXPECT_TRUE(reloads.empty());
}

TEST_F(Recovery, AReachableServerReloadsTheTabAndAFailedReloadWaitsLonger) {
    recovery.tabOffline("tab-0", "http://s/specs");
    scheduler.advance(1s);
    ASSERT_EQ(probes.size(), 1u);
    probes[0].second(true);
    EXPECT_EQ(reloads, (std::vector<std::string>{"tab-0 http://s/specs"}));
    EXPECT_EQ(scheduler.pendingTimers(), 0u);

    // The reload failed again: the next probe comes after the next wait, not the first.
    recovery.tabOffline("tab-0", "http://s/specs");
    scheduler.advance(1s);
    EXPECT_EQ(probes.size(), 1u);
    scheduler.advance(1s);
    EXPECT_EQ(probes.size(), 2u);

    recovery.tabBack("tab-0");
    probes[1].second(true);  // answers after the tab came back change nothing
    EXPECT_EQ(reloads.size(), 1u);
    EXPECT_FALSE(recovery.isOffline("tab-0"));
    EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST_F(Recovery, NetworkBackReloadsEveryOfflineTabAtOnce) {
    recovery.tabOffline("tab-0", "http://s/a");
    recovery.tabOffline("tab-1", "http://s/b");
    recovery.tabOffline("tab-2", "http://s/c");
    recovery.tabBack("tab-2");
    scheduler.advance(1s);
    auto staleProbe = probes[0].second;

    recovery.networkAvailable();
    EXPECT_EQ(reloads, (std::vector<std::string>{"tab-0 http://s/a", "tab-1 http://s/b"}));
    staleProbe(true);  // the probe sent before the reload no longer counts
    EXPECT_EQ(reloads.size(), 2u);

    // The waits start over after the network came back.
    recovery.tabOffline("tab-0", "http://s/a");
    const auto before = probes.size();
    scheduler.advance(1s);
    EXPECT_EQ(probes.size(), before + 1);
}

TEST_F(Recovery, GoingAwayCancelsItsTimers) {
    {
        OfflineRecovery shortLived(scheduler, [](const std::string&, std::function<void(bool)>) {}, [](auto&, auto&) {});
        shortLived.tabOffline("tab-0", "http://s/");
    }
    recovery.tabOffline("tab-0", "http://s/");
    EXPECT_EQ(scheduler.pendingTimers(), 1u);
}

}  // namespace
}  // namespace zephra::app
