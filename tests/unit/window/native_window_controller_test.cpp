#include "app/window/native_window_controller.h"

#include <gtest/gtest.h>

#include "app/support/host_call.h"
#include "channel/engine_context.h"
#include "channel/messenger_link.h"
#include "tests/support/manual_main_loop.h"

namespace zephra::app {
namespace {

using channel::MethodResult;
using channel::Value;

enum class HostReply { noHandler, notImplemented, error, value, noValue, malformed };

// The host end of the window channel answering every call the same way.
struct FakeHost {
    testing::ManualMainLoop loop;
    channel::MessengerLink link{loop.post()};
    channel::MethodChannel window{link.hostEnd(), windowChannelName};
    std::vector<std::string> calls;

    void answer(HostReply reply, Value value = {}) {
        if (reply == HostReply::noHandler) return window.clearHandler();
        if (reply == HostReply::malformed) {
            link.hostEnd().setHandler(windowChannelName, [](const channel::Bytes&, channel::BinaryResponder r) { r({9, 9}); });
            return;
        }
        window.setHandler([this, reply, value](const channel::MethodCall& call, channel::MethodResponder& r) {
            calls.push_back(call.method);
            switch (reply) {
                case HostReply::notImplemented: return r.notImplemented();
                case HostReply::error: return r.error("boom", "host failed");
                case HostReply::value: return r.success(value);
                default: return r.success();
            }
        });
    }
};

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
    for (auto task : {c.show(), c.quit(), c.close(), c.minimize(), c.maximizeRestore(), c.startDrag()}) task.detach();
    c.isMaximized().detach();
    c.customFrameActive().detach();
    host.loop.runAll();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"show", "quit", "close", "minimize", "maximizeRestore", "startDrag",
                                                    "isMaximized", "customFrameActive"}));
}

}  // namespace
}  // namespace zephra::app
