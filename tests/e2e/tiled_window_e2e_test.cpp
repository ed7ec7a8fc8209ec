// The window as GNOME's compositor places it: snapped to one half of the screen its
// caption squares its top corners (no wedge of the desktop beside them), and maximised it
// fills its place, which the caption's maximise button follows. Runs on mutter, as a
// Wayland compositor and as an X11 window manager (where the screen's pixels can be read
// too); sway 1.7 tells GTK 4.8 nothing of its tiling (the xdg-shell tiled states never
// reach the surface's state), so there the test has nothing to see.
#include <X11/keysym.h>

#include "tests/e2e/program_fixture.h"
#include "tests/support/desktop_windows.h"
#include "tests/support/remote_desktop_keys.h"
#include "tests/support/x11_windows.h"
#include "tests/support/xtest_input.h"

namespace zephra::testing {
namespace {

constexpr int screenWidth = 1600;  // of the test desktop

struct TiledWindowTest : ProgramTest {
    // The compositor's own shortcut Super+`key`, on the focused window.
    ::testing::AssertionResult pressSuper(KeySym key) {
        if (onMutterX11()) {
            fakeKeys(x11_.display(), {XK_Super_L}, key);
            return ::testing::AssertionSuccess();
        }
        if (keys_.press({XK_Super_L}, key)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << keys_.error();
    }
    // The caption's colour at each top corner of the span [left, right] of the screen's top
    // row, against its colour a little inside; a new frame can lag behind the placement.
    ::testing::AssertionResult awaitSquareCorners(DesktopWindows& desktop, int left, int right) {
        std::optional<std::uint32_t> corners[2], insides[2];
        if (ChildProcess::pumpUntil([&] {
                corners[0] = desktop.screenPixel(left, 0);
                corners[1] = desktop.screenPixel(right, 0);
                insides[0] = desktop.screenPixel(left + 12, 2);
                insides[1] = desktop.screenPixel(right - 12, 2);
                return corners[0] && corners[0] == insides[0] && corners[1] && corners[1] == insides[1];
            })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << std::hex << "left corner " << corners[0].value_or(0) << " beside "
                                             << insides[0].value_or(0) << ", right corner " << corners[1].value_or(0)
                                             << " beside " << insides[1].value_or(0);
    }

    X11Display x11_;
    RemoteDesktopKeys keys_;
};

TEST_F(TiledWindowTest, SnappedItSquaresItsCornersAndMaximisedItFillsItsPlace) {
    if (!onMutter() && !onMutterX11()) GTEST_SKIP() << "only GNOME's compositor tells GTK 4.8 how it tiles";
    auto desktop = DesktopWindows::open();
    seedBaseUrl(base());
    startClient();
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/specs\n"));
    EXPECT_EQ(client->stderrText().find("[window] placed"), std::string::npos) << "a new window is placed freely";

    ASSERT_TRUE(pressSuper(XK_Left));
    EXPECT_TRUE(awaitLog("[window] placed against an edge\n"));
    if (onMutterX11()) {
        EXPECT_TRUE(awaitSquareCorners(*desktop, 0, screenWidth / 2 - 1)) << "snapped left";
    }

    ASSERT_TRUE(pressSuper(XK_Up));
    EXPECT_TRUE(awaitLog("[window] placed filling its place\n"));
    if (onMutterX11()) {
        EXPECT_TRUE(awaitSquareCorners(*desktop, 0, screenWidth - 1)) << "maximised";
    }
}

}  // namespace
}  // namespace zephra::testing
