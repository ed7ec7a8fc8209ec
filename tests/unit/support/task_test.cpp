#include "app/support/task.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/manual_main_loop.h"

namespace zephra::app {
namespace {

using testing::ManualMainLoop;

// A value that arrives later, from the loop.
Callback<int> later(ManualMainLoop& loop, int value) {
    return Callback<int>([&loop, value](std::function<void(int)> done) { loop.post()([done, value] { done(value); }); });
}

Task<int> addLater(ManualMainLoop& loop, int a, int b) {
    int x = co_await later(loop, a);
    int y = co_await later(loop, b);
    co_return x + y;
}

Task<int> failLater(ManualMainLoop& loop) {
    co_await later(loop, 0);
    throw std::runtime_error("boom");
}

TEST(Task, RunsEagerlyUntilItsFirstSuspensionAndResumesFromTheLoop) {
    ManualMainLoop loop;
    auto task = addLater(loop, 2, 3);
    EXPECT_FALSE(task.done());
    loop.runAll();
    ASSERT_TRUE(task.done());
    EXPECT_EQ(task.result(), 5);
}

TEST(Task, AwaitingChainsValuesAndFailures) {
    ManualMainLoop loop;
    std::string seen;
    // Coroutine lambdas take what they use as parameters: captures die with the closure.
    auto outer = [](ManualMainLoop& loop, std::string& seen) -> Task<void> {
        int sum = co_await addLater(loop, 1, 1);
        seen += std::to_string(sum);
        try {
            co_await failLater(loop);
        } catch (const std::runtime_error& e) {
            seen += std::string(" ") + e.what();
        }
    }(loop, seen);
    loop.runAll();
    EXPECT_TRUE(outer.done());
    EXPECT_EQ(seen, "2 boom");
}

TEST(Task, SynchronousCallbackDoesNotSuspend) {
    auto task = []() -> Task<int> { co_return co_await Callback<int>([](std::function<void(int)> done) { done(7); }); }();
    ASSERT_TRUE(task.done());
    EXPECT_EQ(task.result(), 7);
}

TEST(Task, OnlyTheFirstCallbackCounts) {
    std::function<void(int)> keep;
    auto task = [&]() -> Task<int> {
        co_return co_await Callback<int>([&](std::function<void(int)> done) { keep = done; });
    }();
    keep(1);
    keep(2);  // ignored, must not resume a finished frame
    EXPECT_EQ(task.result(), 1);
}

TEST(Task, DetachedTaskFinishesWithoutAnOwner) {
    ManualMainLoop loop;
    int finished = 0;
    [](ManualMainLoop& loop, int& finished) -> Task<void> {
        co_await later(loop, 0);
        ++finished;
    }(loop, finished)
                                                 .detach();
    loop.runAll();
    EXPECT_EQ(finished, 1);
}

TEST(Task, LifetimeTokenTellsATaskItsOwnerIsGone) {
    ManualMainLoop loop;
    auto owner = std::make_unique<LifetimeToken>();
    bool touchedOwner = false;
    [](ManualMainLoop& loop, bool& touchedOwner, LifetimeToken::Watch watch) -> Task<void> {
        co_await later(loop, 0);
        if (watch.alive()) touchedOwner = true;
    }(loop, touchedOwner, owner->watch())
                                                                                                .detach();
    owner.reset();
    loop.runAll();
    EXPECT_FALSE(touchedOwner);
}

}  // namespace
}  // namespace zephra::app
