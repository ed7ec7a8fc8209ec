#include "channel/method_channel.h"

#include <gtest/gtest.h>

#include "channel/messenger_link.h"
#include "tests/support/manual_main_loop.h"

namespace zephra::channel {
namespace {

using testing::ManualMainLoop;

struct LinkFixture : ::testing::Test {
    ManualMainLoop loop;
    std::unique_ptr<MessengerLink> link = std::make_unique<MessengerLink>(loop.post());
    MethodChannel host{link->hostEnd(), "zephra/window"};
    MethodChannel app{link->appEnd(), "zephra/window"};

    std::optional<MethodResult> call(const std::string& method, const Value& arg = {}) {
        std::optional<MethodResult> result;
        app.invoke(method, arg, [&](MethodResult r) { result = std::move(r); });
        loop.runAll();
        return result;
    }
};

TEST_F(LinkFixture, HandlerRunsOnTheLoopNeverInsideTheSendersStack) {
    bool handled = false;
    host.setHandler([&](const MethodCall&, MethodResponder& r) {
        handled = true;
        r.success(true);
    });
    std::optional<MethodResult> result;
    app.invoke("isMaximized", {}, [&](MethodResult r) { result = r; });
    EXPECT_FALSE(handled);
    EXPECT_FALSE(result);
    loop.runAll();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->kind, MethodResult::Kind::success);
    EXPECT_EQ(result->value, Value(true));
}

TEST_F(LinkFixture, NoHandlerIsNotTheSameAsNotImplemented) {
    EXPECT_EQ(call("show")->kind, MethodResult::Kind::noHandler);

    host.setHandler([](const MethodCall&, MethodResponder& r) { r.notImplemented(); });
    EXPECT_EQ(call("setTitle")->kind, MethodResult::Kind::notImplemented);

    host.clearHandler();
    EXPECT_EQ(call("show")->kind, MethodResult::Kind::noHandler);
}

TEST_F(LinkFixture, ErrorRepliesCarryCodeAndMessage) {
    host.setHandler([](const MethodCall&, MethodResponder& r) { r.error("bad_args", "setTheme expects a map argument"); });
    auto result = call("setTheme", "plain");
    EXPECT_EQ(result->kind, MethodResult::Kind::error);
    EXPECT_EQ(result->error.code, "bad_args");
    EXPECT_EQ(result->error.message, "setTheme expects a map argument");
}

TEST_F(LinkFixture, EachSideOnlyReachesTheOthersHandler) {
    std::vector<std::string> seenByApp;
    app.setHandler([&](const MethodCall& c, MethodResponder&) { seenByApp.push_back(c.method); });
    host.sendEvent("windowStateChanged", true);
    EXPECT_EQ(call("show")->kind, MethodResult::Kind::noHandler);  // the app's own handler is not the host
    EXPECT_EQ(seenByApp, std::vector<std::string>{"windowStateChanged"});
}

TEST_F(LinkFixture, OnlyTheFirstAnswerCounts) {
    host.setHandler([](const MethodCall&, MethodResponder& r) {
        r.success(1);
        r.success(2);
        r.error("late", "late");
    });
    int replies = 0;
    app.invoke("x", {}, [&](MethodResult r) {
        ++replies;
        EXPECT_EQ(r.value, Value(1));
    });
    loop.runAll();
    EXPECT_EQ(replies, 1);
}

TEST_F(LinkFixture, UndecodableMessageIsLoggedAndGetsTheEmptyReply) {
    bool handled = false;
    host.setHandler([&](const MethodCall&, MethodResponder&) { handled = true; });
    std::optional<std::optional<Bytes>> reply;
    ::testing::internal::CaptureStderr();
    link->appEnd().send("zephra/window", Bytes{0xde, 0xad}, [&](std::optional<Bytes> r) { reply = r; });
    loop.runAll();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(handled);
    EXPECT_NE(err.find("Unable to construct method call from message on channel zephra/window"), std::string::npos);
    ASSERT_TRUE(reply && *reply);
    EXPECT_TRUE((*reply)->empty());
}

TEST_F(LinkFixture, ReplyAfterTheLinkIsGoneIsDroppedSilently) {
    // As with "quit": the handler tears everything down while answering.
    bool replied = false;
    host.setHandler([&](const MethodCall&, MethodResponder& r) {
        r.success();
        link.reset();
    });
    app.invoke("quit", {}, [&](MethodResult) { replied = true; });
    loop.runAll();
    EXPECT_FALSE(replied);
}

}  // namespace
}  // namespace zephra::channel
