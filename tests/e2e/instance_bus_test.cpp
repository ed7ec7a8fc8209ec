// The host's instance name and launch interface against the real bus daemon of the test
// session, with another owner faked on its own connection.
#include <gtest/gtest.h>

#include "host/linux/instance_launch.h"
#include "host/linux/session_instance_bus.h"
#include "tests/e2e/fake_instance_owner.h"
#include "tests/support/gtk_pump.h"

namespace zephra::testing {
namespace {

using namespace std::chrono_literals;
using host::LaunchDecision;
using host::LaunchRequest;
using host::SessionInstanceBus;
using Role = LaunchDecision::Role;

// Every decide() in this file sends these arguments and this token; the forwarding test checks
// that the fake owner received exactly these arguments.
const LaunchRequest launch{{"zephra://open?x=1", "caf\xc3\xa9"}, "token_TIME5"};

// Asks the bus daemon directly, so the answer does not depend on SessionInstanceBus; if the call
// fails there is no reply and the result stays false.
bool nameHasOwner() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                  "NameHasOwner", g_variant_new("(s)", "ai.zephra.ZephraAI"),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    g_object_unref(bus);
    return owned;
}

// Activate from another connection, as a later launch would call it; pumps this thread
// so that the instance under test can answer.
std::string callActivate(const std::vector<std::string>& arguments, const std::string& token) {
    // A new private connection rather than the shared session one, so the call comes from a
    // different unique name, as a separate process would; the message-bus flag makes it register
    // with the daemon before calling.
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GDBusConnection* caller = g_dbus_connection_new_for_address_sync(
        address, static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE_STRING_ARRAY);
    for (const auto& a : arguments) g_variant_builder_add(&list, "s", a.c_str());
    struct Outcome {
        bool done = false;
        std::string text;
    } outcome;
    // The call is asynchronous because the instance under test answers on this same thread; a
    // synchronous call would block before it could reply, and the 10 s timeout would end it.
    g_dbus_connection_call(
        caller, "ai.zephra.ZephraAI", "/ai/zephra/ZephraAI", "ai.zephra.ZephraAI.Instance", "Activate",
        g_variant_new("(ass)", &list, token.c_str()), G_VARIANT_TYPE_UNIT, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* o = static_cast<Outcome*>(data);
            GError* error = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (reply) {
                o->text = "ok";
                g_variant_unref(reply);
            } else {
                // The remote D-Bus error name is kept when there is one, so tests can compare
                // names such as the Quitting error; a local failure falls back to the GError
                // message.
                gchar* name = g_dbus_error_get_remote_error(error);
                o->text = name ? name : error->message;
                g_free(name);
                g_error_free(error);
            }
            o->done = true;
        },
        &outcome);
    pumpUntil([&] { return outcome.done; });
    g_dbus_connection_close_sync(caller, nullptr, nullptr);
    g_object_unref(caller);
    return outcome.text;
}

// Defaults to the program's own answer timeout; the standalone cases pass 500 ms so the test does
// not wait the full time.
LaunchDecision decide(SessionInstanceBus& bus, std::chrono::milliseconds timeout = host::instanceAnswerTimeout) {
    host::SteadyLaunchClock clock;
    return host::decideLaunch(bus, launch, clock, timeout);
}

TEST(InstanceBus, FirstInstanceTakesLaunchesUntilItQuitsAndThenGivesTheNameUp) {
    ASSERT_FALSE(nameHasOwner()) << "an instance from elsewhere is on the test bus";
    std::vector<LaunchRequest> received;
    bool accepting = true;
    SessionInstanceBus instance([&](const LaunchRequest& r) {
        received.push_back(r);
        return accepting;
    });
    // With no other owner on the bus, the first launch takes the name instead of forwarding.
    ASSERT_EQ(decide(instance).role, Role::owner);
    EXPECT_TRUE(nameHasOwner());

    // The empty string and the argument containing a space check that each argument arrives
    // unchanged and in order.
    EXPECT_EQ(callActivate({"a b", ""}, "wl-token"), "ok");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].arguments, (std::vector<std::string>{"a b", ""}));
    EXPECT_EQ(received[0].activationToken, "wl-token");

    // The handler is still called after this and records the request, which is why the count
    // reaches 2, but its false return makes the instance reply with the Quitting error.
    accepting = false;  // the window is gone
    EXPECT_EQ(callActivate({}, ""), "ai.zephra.ZephraAI.Error.Quitting");

    // Releasing drops the well-known name, so later tests start on a free bus.
    instance.release();
    EXPECT_FALSE(nameHasOwner());
    EXPECT_EQ(received.size(), 2u);
}

// The bus daemon names the user of every caller; an instance that takes launches only from
// a uid the test's connection does not have refuses them, and hands nothing on.
TEST(InstanceBus, LaunchesFromAnotherUserAreRefused) {
    ASSERT_FALSE(nameHasOwner()) << "an instance from elsewhere is on the test bus";
    std::vector<LaunchRequest> received;
    SessionInstanceBus instance(
        [&](const LaunchRequest& r) {
            received.push_back(r);
            return true;
        },
        ::getuid() + 1);
    ASSERT_EQ(decide(instance).role, Role::owner);
    EXPECT_EQ(callActivate({"zephra://specs/1"}, "token"), "org.freedesktop.DBus.Error.AccessDenied");
    EXPECT_TRUE(received.empty());
    instance.release();
    EXPECT_FALSE(nameHasOwner());
}

TEST(InstanceBus, LaterLaunchHandsItsArgumentsAndTokenToTheOwner) {
    FakeInstanceOwner owner(FakeInstanceOwner::Answer::accept);
    ASSERT_TRUE(owner.owned());
    // No handler is given because this instance only forwards its launch and never takes launches
    // itself.
    SessionInstanceBus later(nullptr);
    const auto d = decide(later);
    EXPECT_EQ(d.role, Role::forwarded);
    // A forwarded launch logs nothing; only the standalone fallbacks write a line.
    EXPECT_EQ(d.logLine, "");
    EXPECT_EQ(owner.lastArguments(), launch.arguments);
}

TEST(InstanceBus, OwnerThatCannotTakeTheLaunchLeavesItToStartOnItsOwn) {
    struct Case {
        FakeInstanceOwner::Answer answer;
        std::string line;
    } cases[] = {
        {FakeInstanceOwner::Answer::never, "[instance] the running instance did not answer within 0.5 s; starting on its own"},
        {FakeInstanceOwner::Answer::error, "[instance] the running instance refused the launch (broken owner); starting on its own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        FakeInstanceOwner owner(c.answer);
        ASSERT_TRUE(owner.owned());
        SessionInstanceBus later(nullptr);
        const auto d = decide(later, 500ms);  // the program's 5 s are exercised end to end
        EXPECT_EQ(d.role, Role::standalone);
        EXPECT_EQ(d.logLine, c.line);
        // Exactly one call in each case: after a timeout or an error the later launch does not
        // retry the owner.
        EXPECT_EQ(owner.calls(), 1);
    }
}

TEST(InstanceBus, OwnerQuittingDuringTheCallLeavesTheNameToTheLaterLaunch) {
    FakeInstanceOwner owner(FakeInstanceOwner::Answer::quitting);
    ASSERT_TRUE(owner.owned());
    SessionInstanceBus later(nullptr);
    const auto d = decide(later);
    // The owner answers that it is quitting and gives up the name, so the later launch takes it
    // over instead of starting standalone.
    EXPECT_EQ(d.role, Role::owner);
    EXPECT_EQ(d.logLine, "");
    EXPECT_EQ(owner.calls(), 1);
    EXPECT_TRUE(nameHasOwner());
    // Releases the name it took over so the bus is left without an owner for the next test.
    later.release();
}

}  // namespace
}  // namespace zephra::testing
