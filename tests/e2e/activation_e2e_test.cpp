// Bringing the running window forward on the desktop it runs on (X11, or a
// Wayland compositor): a later launch with a link and a tray host's Activate,
// each carrying the token the desktop gave them, focus the window as the
// desktop itself reports, and the desktop refuses no token.
#include "tests/e2e/program_fixture.h"
#include "tests/support/desktop_windows.h"
#include "tests/support/fake_status_notifier_watcher.h"
#include "tests/support/fake_tray_host.h"

namespace zephra::testing {
namespace {

constexpr const char* windowTitle = "Zephra AI";

struct ActivationTest : ProgramTest {
    std::unique_ptr<DesktopWindows> desktop = DesktopWindows::open();
    FakeStatusNotifierWatcher watcher;

    // The client shown, its tray icon registered, the focus elsewhere.
    std::unique_ptr<FakeTrayHost> startUnfocused() {
        if (!desktop->ok() || !watcher.start()) return nullptr;
        seedBaseUrl(base());
        startClient();
        if (!awaitLog("[wv] loadStop: " + base() + "/specs\n") || !watcher.waitForItems(1)) return nullptr;
        if (!desktop->awaitShown(windowTitle) || !desktop->focusElsewhere()) return nullptr;
        if (!ChildProcess::pumpUntil([&] { return !desktop->isFocused(windowTitle); })) return nullptr;
        return std::make_unique<FakeTrayHost>(watcher.items().front());
    }

    void expectNoRefusedToken() { EXPECT_EQ(desktop->refusedActivations(), ""); }
};

TEST_F(ActivationTest, ALaterLaunchWithALinkFocusesTheRunningWindow) {
    auto tray = startUnfocused();
    ASSERT_TRUE(tray);
    const std::string token = desktop->activationToken();
    ASSERT_FALSE(token.empty()) << "the desktop gave the launcher no token";

    const std::string link = "zephra://acme/payments/specs/7";
    auto env = clientEnvironment();
    env[DesktopWindows::onWayland() ? "XDG_ACTIVATION_TOKEN" : "DESKTOP_STARTUP_ID"] = token;
    ChildProcess second({ZEPHRA_BINARY, link}, env);
    EXPECT_EQ(second.waitForExit(), 0) << second.stderrText();
    EXPECT_TRUE(awaitLog("[wv] loadStop: " + base() + "/acme/payments/specs/7\n"));
    EXPECT_TRUE(desktop->awaitFocused(windowTitle)) << "the running window did not come forward";
    expectNoRefusedToken();
}

TEST_F(ActivationTest, TheTrayHostsTokenFocusesTheShownAndTheHiddenWindow) {
    auto tray = startUnfocused();
    ASSERT_TRUE(tray);
    ASSERT_TRUE(tray->callItem("ProvideXdgActivationToken", g_variant_new("(s)", desktop->activationToken().c_str())));
    ASSERT_TRUE(tray->activate());
    EXPECT_TRUE(desktop->awaitFocused(windowTitle)) << "a click on the icon left the shown window behind";

    ASSERT_TRUE(desktop->requestClose(windowTitle));
    ASSERT_TRUE(desktop->awaitHidden(windowTitle));
    ASSERT_TRUE(desktop->focusElsewhere());
    ASSERT_TRUE(tray->callItem("ProvideXdgActivationToken", g_variant_new("(s)", desktop->activationToken().c_str())));
    ASSERT_TRUE(tray->activate());
    EXPECT_TRUE(desktop->awaitShown(windowTitle));
    EXPECT_TRUE(desktop->awaitFocused(windowTitle)) << "the hidden window came back without the focus";
    expectNoRefusedToken();
}

// A tray host that hands over no token (most do not) still gets the window
// shown; on Wayland it asks for no focus it has no token for, so the compositor
// refuses nothing.
TEST_F(ActivationTest, WithoutATokenTheHiddenWindowIsShownAndNoTokenIsMadeUp) {
    auto tray = startUnfocused();
    ASSERT_TRUE(tray);
    ASSERT_TRUE(desktop->requestClose(windowTitle));
    ASSERT_TRUE(desktop->awaitHidden(windowTitle));
    ASSERT_TRUE(tray->activate());
    EXPECT_TRUE(desktop->awaitShown(windowTitle));
    ASSERT_TRUE(tray->activate());  // already shown
    ASSERT_TRUE(desktop->awaitShown(windowTitle));
    expectNoRefusedToken();
}

}  // namespace
}  // namespace zephra::testing
