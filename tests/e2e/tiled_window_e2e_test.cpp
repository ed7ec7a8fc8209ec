// The window as GNOME's compositor places it: snapped to one half of the screen its
// caption squares its top corners (no wedge of the desktop beside them), and maximised it
// fills its place, which the caption's maximise button follows. Runs on mutter, which tells
// GTK of tiling; sway 1.7 tells GTK 4.8 nothing of it (the xdg-shell tiled states never
// reach the surface's state), so there the test has nothing to see.
#include <X11/keysym.h>

#include "tests/e2e/program_fixture.h"
#include "tests/support/remote_desktop_keys.h"

namespace zephra::testing {
namespace {

struct TiledWindowTest : ProgramTest {};

TEST_F(TiledWindowTest, SnappedItSquaresItsCornersAndMaximisedItFillsItsPlace) {
    if (!onMutter()) GTEST_SKIP() << "only GNOME's compositor tells GTK 4.8 how it tiles";
    seedBaseUrl(base());
    startClient();
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/specs\n"));
    EXPECT_EQ(client->stderrText().find("[window] placed"), std::string::npos) << "a new window is placed freely";

    RemoteDesktopKeys keys;
    ASSERT_TRUE(keys.error().empty()) << keys.error();
    // The compositor's own shortcuts, on the focused window: snap left, then maximise.
    ASSERT_TRUE(keys.press({XK_Super_L}, XK_Left)) << keys.error();
    EXPECT_TRUE(awaitLog("[window] placed against an edge\n"));
    ASSERT_TRUE(keys.press({XK_Super_L}, XK_Up)) << keys.error();
    EXPECT_TRUE(awaitLog("[window] placed filling its place\n"));
}

}  // namespace
}  // namespace zephra::testing
