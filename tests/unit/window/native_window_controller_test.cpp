/*
 * Checks how NativeWindowController turns each kind of host reply into a result, which method name
 * each operation sends, and how host "windowStateChanged" events update reportedMaximized. A
 * scripted host answers every call the same way, and its manual loop is run to completion before
 * each result is read.
 */
#include "app/window/native_window_controller.h"

#include <gtest/gtest.h>

#include "app/support/host_call.h"
#include "channel/engine_context.h"
#include "channel/messenger_link.h"
#include "tests/support/scripted_host_channel.h"

namespace zephra::app {
namespace {

using channel::MethodResult;
using channel::Value;

using testing::HostReply;

// A scripted host channel listening on the window channel, recording the method names it receives.
struct FakeHost : testing::ScriptedHostChannel {
    FakeHost() : ScriptedHostChannel(windowChannelName) {}
};

// Runs the loop until idle, then reports "pending" if the task has not finished, "ok" for a
// finished void task, "true"/"false" for a value task, or "failed" if the result throws
// HostCallFailure; any other exception escapes to the test.
template <typename T>
std::string outcome(testing::ManualMainLoop& loop, Task<T> task) {
    loop.runAll();
    if (!task.done()) return "pending";
    try {
        if constexpr (std::is_void_v<T>) {
            task.result();
            return "ok";
        } else {
            return task.result() ? "true" : "false";
        }
    } catch (const HostCallFailure&) {
        return "failed";
    }
}

// Actions fail only on an error answer or an unreadable reply. Queries are true only for a boolean
// true, and they fail only on an unreadable reply. An error answer therefore gives "false" for a
// query but "failed" for an action.
TEST(NativeWindowController, TreatsEveryReplyKindAsTheClientsExpect) {
    struct Case {
        const char* name;
        HostReply reply;
        Value value;
        const char* action;  // show(), close(), ...
        const char* query;   // isMaximized(), customFrameActive()
    } cases[] = {
        {"no handler", HostReply::noHandler, {}, "ok", "false"},
        {"not implemented", HostReply::notImplemented, {}, "ok", "false"},
        {"error answer", HostReply::error, {}, "failed", "false"},
        {"true", HostReply::value, Value(true), "ok", "true"},
        {"no value", HostReply::noValue, {}, "ok", "false"},
        {"not a boolean", HostReply::value, Value("yes"), "ok", "false"},
        {"unreadable reply", HostReply::malformed, {}, "failed", "failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh host and controller, so one case's scripted reply cannot leak
        // into the next.
        FakeHost host;
        host.answer(c.reply, c.value);
        NativeWindowController controller(host.link.appEnd());
        EXPECT_EQ(outcome(host.loop, controller.show()), c.action);
        EXPECT_EQ(outcome(host.loop, controller.startDrag()), c.action);
        EXPECT_EQ(outcome(host.loop, controller.isMaximized()), c.query);
        EXPECT_EQ(outcome(host.loop, controller.customFrameActive()), c.query);
    }
}

TEST(NativeWindowController, EachOperationSendsItsOwnMethod) {
    FakeHost host;
    host.answer(HostReply::noValue);
    NativeWindowController c(host.link.appEnd());
    // Tasks are detached rather than awaited; after the loop runs, the host must have seen each
    // method name once, in call order.
    for (auto task : {c.show(), c.quit(), c.close(), c.minimize(), c.maximizeRestore(), c.startDrag()}) task.detach();
    c.isMaximized().detach();
    c.customFrameActive().detach();
    host.loop.runAll();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"show", "quit", "close", "minimize", "maximizeRestore", "startDrag",
                                                    "isMaximized", "customFrameActive"}));
}

// The listener fires only when the reported value changes. With the initial state not maximized,
// true fires, the repeated true does not, "yes" reads as false and fires, and the last false does
// not: 2 calls.
TEST(NativeWindowController, KeepsWhatTheHostLastSaidOfTheMaximizedState) {
    FakeHost host;
    NativeWindowController controller(host.link.appEnd());
    int heard = 0;
    const auto listener = controller.reportedMaximized().addListener([&] { ++heard; });
    for (const Value& argument : {Value(true), Value(true), Value("yes"), Value(false)}) {
        host.send("windowStateChanged", argument);
    }
    // Only "windowStateChanged" updates the state; this true must be ignored, or the final value
    // would be true.
    host.send("somethingElse", Value(true));
    EXPECT_FALSE(controller.reportedMaximized().get());
    EXPECT_EQ(heard, 2);  // true, then false (a non-boolean counts as not maximized); repeats are no news
    // Removed before `heard` goes out of scope, because the listener captures it by reference.
    controller.reportedMaximized().removeListener(listener);
}

}  // namespace
}  // namespace zephra::app
