// The real program on a Wayland desktop with a real tray host (waybar) and a
// real notification server (mako) instead of the fakes: the icon registers and
// shows on the bar, the window comes forward with a compositor's token, and a
// notification appears and its click opens its target. Runs only where
// tests/session/run-in-session started that desktop
// (ZEPHRA_TEST_DESKTOP=sway-panel).
#include <gio/gio.h>

#include <cstdlib>

#include "tests/e2e/program_fixture.h"
#include "tests/support/desktop_windows.h"
#include "tests/support/fake_tray_host.h"

namespace zephra::testing {
namespace {

// The window title that `desktop` waits on, and checks focus for, to find the client's window.
constexpr const char* windowTitle = "Zephra AI";
// Awaited in the client's stderr before the watcher is polled, so the polling starts only after
// the client reports registration.
constexpr const char* registeredLine = "[tray] the icon is in the desktop's tray";

// `desktop` and `bus` are acquired when the fixture is constructed; `bus` is released in TearDown.
struct RealDesktopTest : ProgramTest {
    std::unique_ptr<DesktopWindows> desktop = DesktopWindows::open();
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);

    void SetUp() override {
        ProgramTest::SetUp();
        // The skip comes after the dev server has started, so without the variable each test is
        // skipped and only TearDown runs.
        if (!std::getenv("ZEPHRA_TEST_PANEL")) GTEST_SKIP() << "needs the desktop with waybar and mako";
    }
    void TearDown() override {
        // The client is quit over the bus first; only then is the fixture's own bus reference
        // dropped.
        ProgramTest::TearDown();
        g_clear_object(&bus);
    }

    // Blocking call with the default timeout; errors are discarded, so a failed call yields an
    // empty Variant that callers test with `!reply`.
    Variant call(const char* name, const char* path, const char* interface, const char* method, GVariant* parameters) {
        return Variant(g_dbus_connection_call_sync(bus, name, path, interface, method, parameters, nullptr,
                                                   G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
    }

    // "<bus name>/<object path>" as waybar's watcher lists them.
    std::vector<std::string> trayItems() {
        // Properties.Get answers with `(v)`, a variant that boxes the watcher's list of strings.
        auto reply = call("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get",
                          g_variant_new("(ss)", "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems"));
        std::vector<std::string> items;
        if (!reply) return items;
        GVariant* boxed = nullptr;
        // `(v)` hands back a new reference, which is released after iteration.
        g_variant_get(reply.get(), "(v)", &boxed);
        GVariantIter iter;
        g_variant_iter_init(&iter, boxed);
        const gchar* item = nullptr;
        while (g_variant_iter_next(&iter, "&s", &item)) items.emplace_back(item);
        g_variant_unref(boxed);
        return items;
    }

    // A key missing from mako's entry leaves its string empty and `id` at 0.
    struct Shown {
        std::uint32_t id = 0;
        std::string appName, summary, body;
    };
    std::vector<Shown> notificationsOnScreen() {
        std::vector<Shown> shown;
        auto reply = call("org.freedesktop.Notifications", "/fr/emersion/Mako", "fr.emersion.Mako", "ListNotifications", nullptr);
        if (!reply) return shown;
        GVariantIter* list = nullptr;
        // The iterator returned by `(aa{sv})` is heap-allocated and is freed after the loop.
        g_variant_get(reply.get(), "(aa{sv})", &list);
        GVariant* entry = nullptr;
        // `@a{sv}` gives each entry a new reference, released at the end of the loop body.
        while (g_variant_iter_next(list, "@a{sv}", &entry)) {
            Shown one;
            const gchar* text = nullptr;
            g_variant_lookup(entry, "id", "u", &one.id);
            if (g_variant_lookup(entry, "app-name", "&s", &text)) one.appName = text;
            if (g_variant_lookup(entry, "summary", "&s", &text)) one.summary = text;
            if (g_variant_lookup(entry, "body", "&s", &text)) one.body = text;
            shown.push_back(one);
            g_variant_unref(entry);
        }
        g_variant_iter_free(list);
        return shown;
    }
};

TEST_F(RealDesktopTest, TheIconRegistersWithTheBarsTrayAndItsTokenFocusesTheWindow) {
    ASSERT_TRUE(desktop->ok());
    seedBaseUrl(base());
    startClient();
    ASSERT_TRUE(awaitLog(registeredLine));
    std::string item;
    // Takes the first registered item and assumes it is the client's.
    ASSERT_TRUE(ChildProcess::pumpUntil([&] {
        auto items = trayItems();
        if (!items.empty()) item = items.front();
        return !item.empty();
    })) << "waybar's tray lists no item";
    // Splits at the first slash, e.g. ":1.42/StatusNotifierItem" gives ":1.42" and
    // "/StatusNotifierItem" (the path keeps its slash).
    const auto slash = item.find('/');
    ASSERT_NE(slash, std::string::npos) << item;
    FakeTrayHost tray(item.substr(0, slash), item.substr(slash));
    ASSERT_TRUE(tray.connected()) << tray.lastError();
    EXPECT_EQ(tray.stringProperty("Title"), "Zephra AI");

    ASSERT_TRUE(desktop->awaitShown(windowTitle));
    // Focus is moved away first, so that focus returning later can only come from the tray
    // activation.
    ASSERT_TRUE(desktop->focusElsewhere());
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return !desktop->isFocused(windowTitle); }));
    // The compositor's token is given to the item before Activate, so the window's request for
    // focus is backed by a token.
    ASSERT_TRUE(tray.callItem("ProvideXdgActivationToken", g_variant_new("(s)", desktop->activationToken().c_str())));
    ASSERT_TRUE(tray.activate());
    EXPECT_TRUE(desktop->awaitFocused(windowTitle));
    EXPECT_EQ(desktop->refusedActivations(), "");
}

TEST_F(RealDesktopTest, ANotificationShowsOnTheServerAndItsClickOpensTheTarget) {
    const std::string target = base() + "/acme/payments/specs/42";
    const Json notification = {{"title", "Spec 42 approved"}, {"body", "Refunds"}, {"target", target}};
    // The home page goes on to the playground, which calls showNotification once with the
    // notification as its single argument.
    seedBaseUrl(baseVia(server, playgroundPath({{"showNotification", Json::array({notification}).dump()}})));
    startClient();
    ASSERT_TRUE(awaitResult(server, playgroundDone));

    std::vector<Shown> shown;
    // The assignment in the condition keeps the last non-empty list mako returned.
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return !(shown = notificationsOnScreen()).empty(); })) << "mako shows nothing";
    EXPECT_EQ(shown[0].appName, "Zephra AI");
    EXPECT_EQ(shown[0].summary, "Spec 42 approved");
    EXPECT_EQ(shown[0].body, "Refunds");
    // The "default" action stands in for a click on the notification.
    ASSERT_TRUE(call("org.freedesktop.Notifications", "/fr/emersion/Mako", "fr.emersion.Mako", "InvokeAction",
                     g_variant_new("(us)", shown[0].id, "default")));
    // The trailing newline makes the match exact, so a longer URL that starts with the target does
    // not count.
    EXPECT_TRUE(awaitLog("[wv] loadStop: " + target + "\n"));
}

}  // namespace
}  // namespace zephra::testing
