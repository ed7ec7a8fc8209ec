// The program end to end: start-up, pages, diagnostics and the bridge's desktop side.
#include "tests/e2e/program_fixture.h"
#include "tests/support/fake_notification_server.h"
#include "tests/support/fake_settings_portal.h"

namespace zephra::testing {
namespace {

// The home page is the base URL followed by "/specs", with or without a trailing slash.
TEST_F(ProgramTest, HomePageLoadsFromTheStoredServerBaseUrl) {
    // Both an empty suffix and "/" must lead to the same base()/specs address, with no doubled
    // slash.
    for (const std::string suffix : {"", "/"}) {
        SCOPED_TRACE("base URL suffix \"" + suffix + "\"");
        seedBaseUrl(base() + suffix);
        startClient();
        ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/specs\n"));
        const std::string& log = client->stderrText();
        // The start line must come before the stop line for the same address, and the log must
        // hold no error line.
        const auto started = log.find("[wv] loadStart: " + base() + "/specs\n");
        ASSERT_NE(started, std::string::npos) << log;
        EXPECT_LT(started, log.find("[wv] loadStop: " + base() + "/specs\n"));
        EXPECT_EQ(log.find("[wv] ERROR"), std::string::npos) << log;
        // Each suffix gets a fresh run of the program with its newly seeded base URL.
        stopClient();
    }
}

TEST_F(ProgramTest, CookiesSurviveARestartWithTheSameProfile) {
    seedBaseUrl(baseVia(server, "/cookies"));
    auto cookiesPage = [](bool had) {
        // Defaulting to the opposite of `had` means a report without hadCookie never matches.
        return [had](const Json& r) { return r.value("page", "") == "cookies" && r.value("hadCookie", !had) == had; };
    };

    startClient();
    ASSERT_TRUE(awaitResult(server, cookiesPage(false))) << "the first run never reached the cookies page";
    stopClient();

    startClient();
    EXPECT_TRUE(awaitResult(server, cookiesPage(true))) << "the second run did not carry the cookie";
    // Every report in both runs came from the cookies page, so no other page was loaded in
    // between.
    for (const auto& entry : server.results().entries()) EXPECT_EQ(entry.value("page", ""), "cookies") << entry.dump();
}

TEST_F(ProgramTest, PageDiagnosticsReachTheLog) {
    struct Case {
        const char* target;
        std::string line;
    } cases[] = {
        {"/console", "[wv] console.WARNING: console page: warn\n"},
        {"/missing", "[wv] HTTP 404 (mainFrame=true) " + base() + "/missing\n"},
        {"/fail", "[wv] HTTP 500 (mainFrame=true) " + base() + "/fail\n"},
    };
    // Each target is its own run. The 404 and 500 lines must name the main frame and the full
    // address.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        seedBaseUrl(baseVia(server, c.target));
        startClient();
        EXPECT_TRUE(awaitLog(c.line));
        stopClient();
    }
}

TEST_F(ProgramTest, PageBadgeReachesTheLauncherEntry) {
    LauncherEntryListener launcher;
    // The three calls set 3, then 3,000,000,000, then 0. The middle one is above 2,147,483,647,
    // the largest signed 32-bit value, so a count narrowed to that width could not come out as
    // this number.
    seedBaseUrl(baseVia(server, playgroundPath({{"setBadge", R"([{"count":3}])"},
                                                {"setBadge", R"([{"count":3000000000}])"},
                                                {"setBadge", R"([{"count":0}])"}})));
    startClient();
    ASSERT_TRUE(awaitResult(server, playgroundDone));

    const auto& results = server.results().entries();
    // The three answers come first, followed by the done report, hence at least four entries.
    ASSERT_GE(results.size(), 4u);
    EXPECT_EQ(results[0]["answer"], Json::parse(R"({"ok":true,"count":3})")) << results[0].dump();
    EXPECT_EQ(results[1]["answer"], Json::parse(R"({"ok":true,"count":3000000000})")) << results[1].dump();
    EXPECT_EQ(results[2]["answer"], Json::parse(R"({"ok":true,"count":0})")) << results[2].dump();

    // The last update must clear the badge: a count of 0 with the count hidden.
    ASSERT_TRUE(ChildProcess::pumpUntil([&] {
        const auto& u = launcher.updates();
        return !u.empty() && u.back().count == 0 && !u.back().countVisible;
    })) << launcher.updates().size() << " updates";
    bool shownThree = false, shownBeyond32Bits = false;
    for (const auto& u : launcher.updates()) {
        EXPECT_EQ(u.appUri, "application://ai.zephra.ZephraAI.desktop");
        // Every update carries its count as a 64-bit integer on the bus.
        EXPECT_TRUE(u.countWasInt64);
        shownThree = shownThree || (u.count == 3 && u.countVisible);
        shownBeyond32Bits = shownBeyond32Bits || (u.count == 3'000'000'000 && u.countVisible);
    }
    EXPECT_TRUE(shownThree);
    EXPECT_TRUE(shownBeyond32Bits) << "the whole count, not its low 32 bits";
}

TEST_F(ProgramTest, NotificationFromAPageOpensItsTargetWhenClicked) {
    FakeNotificationServer daemon;
    ASSERT_TRUE(daemon.owned());
    const std::string target = base() + "/acme/payments/specs/42";
    const Json withTarget = {{"title", "Spec 42 approved"}, {"body", "Refunds · acme / payments"}, {"target", target}};
    const Json withoutTarget = {{"title", "Plain"}, {"body", "No target"}};
    seedBaseUrl(baseVia(server, playgroundPath({{"showNotification", Json::array({withTarget}).dump()},
                                                {"showNotification", Json::array({withoutTarget}).dump()}})));
    startClient();
    ASSERT_TRUE(awaitResult(server, playgroundDone));

    const auto& results = server.results().entries();
    // Two answers followed by the done report.
    ASSERT_GE(results.size(), 3u);
    EXPECT_EQ(results[0]["answer"], Json::parse(R"({"ok":true,"title":"Spec 42 approved","body":"Refunds · acme / payments","target":")" +
                                                target + "\"}"))
        << results[0].dump();
    EXPECT_EQ(results[1]["answer"].value("ok", false), true) << results[1].dump();
    EXPECT_FALSE(results[1]["answer"].contains("target")) << results[1].dump();

    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return daemon.notifications().size() >= 2; }));
    const auto& first = daemon.notifications()[0];
    EXPECT_EQ(first.appName, "Zephra AI");
    EXPECT_EQ(first.summary, "Spec 42 approved");
    EXPECT_EQ(first.body, "Refunds · acme / payments");
    ASSERT_GE(first.actions.size(), 2u);
    // The "default" action is what a click on the notification body invokes; only a notification
    // with a target offers it.
    EXPECT_EQ(first.actions[0], "default");
    const auto& second = daemon.notifications()[1];
    EXPECT_EQ(second.summary, "Plain");
    EXPECT_TRUE(second.actions.empty());
    EXPECT_NE(first.id, second.id);

    // Clicks on notifications the client did not post, or on the one without a target,
    // open nothing: the click on the real one must be the next load.
    const std::size_t logBefore = client->stderrText().size();
    // An id 1000 above the real one was never posted by the program, so invoking it must open
    // nothing.
    daemon.invokeAction(first.id + 1000, "default");
    daemon.invokeAction(second.id, "default");
    daemon.invokeAction(first.id, "default");
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + target + "\n"));
    const std::string after = client->stderrText().substr(logBefore);
    const auto nextStart = after.find("[wv] loadStart: ");
    ASSERT_NE(nextStart, std::string::npos);
    // The first load after the invocations must be the target, which shows the two earlier
    // invocations loaded nothing.
    EXPECT_EQ(after.substr(nextStart, after.find('\n', nextStart) - nextStart), "[wv] loadStart: " + target) << after;
}

TEST_F(ProgramTest, BridgeRefusesPagesOfAnotherOrigin) {
    LauncherEntryListener launcher;
    DevServer other;
    other.start(0);
    ASSERT_NE(other.port(), server.port());
    // The base URL leads to the playground served by the other server, so the page runs under
    // another origin.
    seedBaseUrl(baseVia(server, other.baseUrl() + playgroundPath({{"setBadge", R"([{"count":5}])"}})));
    startClient();
    // The page posts its report to the server of its own origin, the other one.
    const auto refused = awaitResult(other, playgroundCall("setBadge"));
    ASSERT_TRUE(refused) << "the playground on " << other.baseUrl() << " posted nothing";
    // Pages of another origin get no bridge at all, so no call can even be made.
    EXPECT_FALSE(refused->contains("answer")) << refused->dump();
    EXPECT_NE(refused->value("error", "").find("No desktop bridge"), std::string::npos) << refused->dump();
    // No badge update with the page's count ever reached the launcher.
    for (const auto& u : launcher.updates()) EXPECT_NE(u.count, 5);
}

}  // namespace
}  // namespace zephra::testing
