/*
 * Tests UpdateService and UpdateTasks against ScriptedEngine, a fake update engine that records
 * each call and holds its completion callback until the test answers it. Because each step waits
 * for its answer, the tests can check which call is outstanding after every answer. They show that
 * initialize stops at the first failure with one log line, and that checkNow throws failures
 * instead of logging them. CapturedLog collects the log lines for the assertions.
 */
#include "app/updater/update_service.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "app/updater/appcast_url.h"
#include "app/updater/auto_updater_backend.h"
#include "app/updater/update_tasks.h"
#include "tests/support/captured_log.h"

namespace zephra::app {
namespace {

using Outcome = std::optional<std::string>;

// The engine as the backend reaches it: each request waits until the test answers it.
struct ScriptedEngine : plugins::updater::UpdateEngine {
    std::vector<std::string> calls;
    // Completion callbacks in call order; answer() always completes the front one.
    std::vector<Accepted> pending;

    void setFeedURL(const std::string& url, Accepted done) override { hold("setFeedURL " + url, std::move(done)); }
    void setScheduledCheckInterval(std::int64_t seconds, Accepted done) override {
        hold("setScheduledCheckInterval " + std::to_string(seconds), std::move(done));
    }
    void checkForUpdates(bool inBackground, Accepted done) override {
        hold(std::string("checkForUpdates ") + (inBackground ? "background" : "interactive"), std::move(done));
    }
    void hold(std::string call, Accepted done) {
        calls.push_back(std::move(call));
        pending.push_back(std::move(done));
    }
    // Answers the oldest waiting request.
    void answer(Outcome error = std::nullopt) {
        ASSERT_FALSE(pending.empty()) << "nothing waits for an answer";
        // Moved out and erased before the call, because `done` may resume a coroutine that issues
        // the next request and pushes onto `pending` during the call.
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(std::move(error));
    }
};

struct UpdateServiceTest : ::testing::Test {
    testing::CapturedLog log;
    ScriptedEngine engine;
    // The backend gets a pointer to `engine`, which is declared first and so is constructed first.
    AutoUpdaterBackend backend{&engine};
    UpdateService service{backend, "https://downloads.example/desktop/appcast-windows.xml"};
    const std::string feedCall = "setFeedURL https://downloads.example/desktop/appcast-windows.xml";
};

TEST_F(UpdateServiceTest, InitializeAwaitsEachStepInOrder) {
    bool finished = false;
    // The coroutine starts on the spot and runs up to its first suspension, so the feed call is
    // recorded before anything is answered.
    [](UpdateService& s, bool& f) -> Task<void> {
        co_await s.initialize();
        f = true;
    }(service, finished).detach();
    EXPECT_EQ(engine.calls, std::vector<std::string>{feedCall}) << "the next step started before the engine accepted this one";
    engine.answer();
    // 86400 seconds, one day, is the interval that initialize sets.
    EXPECT_EQ(engine.calls.back(), "setScheduledCheckInterval 86400");
    engine.answer();
    EXPECT_EQ(engine.calls, (std::vector<std::string>{feedCall, "setScheduledCheckInterval 86400", "checkForUpdates background"}));
    EXPECT_FALSE(finished);
    engine.answer();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(UpdateServiceTest, AFailingStepEndsInitializeWithOneLine) {
    // Fails step 0, 1 and 2 in turn, each with fresh objects, so no callbacks left over from the
    // fixture's engine get in the way.
    for (std::size_t failingStep = 0; failingStep < 3; ++failingStep) {
        ScriptedEngine scripted;
        AutoUpdaterBackend b{&scripted};
        UpdateService s{b, "https://downloads.example/desktop/appcast-windows.xml"};
        log.lines.clear();
        bool finished = false;
        [](UpdateService& svc, bool& f) -> Task<void> {
            co_await svc.initialize();  // never throws
            f = true;
        }(s, finished).detach();
        for (std::size_t step = 0; step < failingStep; ++step) scripted.answer();
        scripted.answer("the engine is busy");
        EXPECT_TRUE(finished) << "step " << failingStep;
        // With failingStep 1, for example, the feed call succeeds, the interval call fails and no
        // check is ever requested: two calls.
        EXPECT_EQ(scripted.calls.size(), failingStep + 1) << "later steps ran after step " << failingStep << " failed";
        EXPECT_EQ(log.lines, std::vector<std::string>{"[update] initialize failed: the engine is busy"});
    }
}

TEST_F(UpdateServiceTest, CheckNowSendsTheFeedAgainThenAnInteractiveCheck) {
    // Also after a failed start.
    service.initialize().detach();
    engine.answer("no network");
    engine.calls.clear();

    bool finished = false;
    [](UpdateService& s, bool& f) -> Task<void> {
        co_await s.checkNow();
        f = true;
    }(service, finished).detach();
    EXPECT_EQ(engine.calls, std::vector<std::string>{feedCall});
    engine.answer();
    EXPECT_EQ(engine.calls, (std::vector<std::string>{feedCall, "checkForUpdates interactive"}));
    engine.answer();
    EXPECT_TRUE(finished);
}

TEST_F(UpdateServiceTest, CheckNowPassesFailuresOn) {
    std::optional<std::string> failure;
    [](UpdateService& s, std::optional<std::string>& f) -> Task<void> {
        try {
            co_await s.checkNow();
        } catch (const std::exception& e) {
            f = e.what();
        }
    }(service, failure).detach();
    // The feed step succeeds; the interactive check then fails, and its message becomes the thrown
    // exception's what().
    engine.answer();
    engine.answer("the feed URL must be an https address");
    EXPECT_EQ(failure, "the feed URL must be an https address");
    EXPECT_TRUE(log.lines.empty()) << "checkNow logs nothing itself";
}

TEST(UpdateServiceWithoutEngineTest, LogsOneLineAndMenuChecksFail) {
    testing::CapturedLog log;
    // With a null engine, initialize fails without suspending, so its log line is there right
    // after detach.
    AutoUpdaterBackend backend{nullptr};
    UpdateService service{backend, resolveAppcastUrl()};
    service.initialize().detach();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "[update] initialize failed: no update engine is available");

    bool failed = false;
    [](UpdateService& s, bool& f) -> Task<void> {
        try {
            co_await s.checkNow();
        } catch (const std::runtime_error&) {
            f = true;
        }
    }(service, failed).detach();
    EXPECT_TRUE(failed);
    // checkNow's failure is thrown, not logged, so the count stays at one.
    EXPECT_EQ(log.lines.size(), 1u);
}

// The page may go while the engine still holds a request: each operation goes on to its last
// step on the service it started with, and a failure of one does not reach the other.
TEST(UpdateTasksTest, OperationsRunOnAfterTheirOwnerIsGone) {
    testing::CapturedLog log;
    ScriptedEngine engine;
    const std::string feedCall = "setFeedURL " + resolveAppcastUrl();
    auto tasks = std::make_unique<UpdateTasks>(&engine);
    tasks->initialize();
    tasks->checkNow();
    // The owner is destroyed while both operations wait; the answers that follow must still drive
    // each of them to its last step.
    tasks.reset();
    EXPECT_EQ(engine.calls, (std::vector<std::string>{feedCall, feedCall}));
    // The first answer fails initialize's feed step, which logs. The second lets checkNow's feed
    // step pass, so it asks for the interactive check. The third answer fails that check with no
    // log line.
    engine.answer("no network");
    engine.answer();
    engine.answer("the check failed");
    EXPECT_EQ(engine.calls, (std::vector<std::string>{feedCall, feedCall, "checkForUpdates interactive"}));
    EXPECT_TRUE(engine.pending.empty());
    EXPECT_EQ(log.lines, std::vector<std::string>{"[update] initialize failed: no network"});
}

TEST(AppcastUrlTest, TheBuildsFeedHostWithTheFixedPath) {
    const std::string url = resolveAppcastUrl();
    EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    EXPECT_TRUE(url.ends_with("/desktop/appcast-windows.xml")) << url;
    // The first '/' after the scheme must begin /desktop/, so the host part carries no path of its
    // own.
    EXPECT_EQ(url.find("/desktop/"), url.find('/', std::string("https://").size())) << "the host has no path of its own: " << url;
}

}  // namespace
}  // namespace zephra::app
