// The window's placement from its surface state: which states square the caption's corners
// and which show Restore.
#include "host/linux/window_placement.h"

#include <gtest/gtest.h>

namespace zephra::host {
namespace {

// Maximised, full screen, or all four edges tiled both square the corners and fill the place. Any
// smaller set of tiled edges, or the bare tiled flag that gives no edges, squares the corners
// only. For example, top|bottom|left squares the corners but does not fill. Focus and minimising
// set neither.
TEST(WindowPlacement, CornersAndRestoreFollowTheSurfaceState) {
    constexpr auto top = GDK_TOPLEVEL_STATE_TOP_TILED, right = GDK_TOPLEVEL_STATE_RIGHT_TILED,
                   bottom = GDK_TOPLEVEL_STATE_BOTTOM_TILED, left = GDK_TOPLEVEL_STATE_LEFT_TILED;
    struct Case {
        const char* what;
        // The state is an int because or-ing the enum flags yields an int; the loop casts it back
        // to GdkToplevelState.
        int state;
        bool squareCorners, fillsItsPlace;
    };
    const Case cases[] = {
        {"floating", 0, false, false},
        {"focused and floating", GDK_TOPLEVEL_STATE_FOCUSED, false, false},
        {"minimised", GDK_TOPLEVEL_STATE_MINIMIZED, false, false},
        {"maximised", GDK_TOPLEVEL_STATE_MAXIMIZED, true, true},
        {"full screen", GDK_TOPLEVEL_STATE_FULLSCREEN, true, true},
        {"tiled by a tiling compositor", top | right | bottom | left, true, true},
        {"snapped to the left half", top | bottom | left, true, false},
        {"tiled on one edge", right, true, false},
        {"tiled, edges not said (X11)", GDK_TOPLEVEL_STATE_TILED, true, false},
    };
    for (const auto& c : cases) {
        const auto placement = placementOf(static_cast<GdkToplevelState>(c.state));
        EXPECT_EQ(placement.squareCorners, c.squareCorners) << c.what;
        EXPECT_EQ(placement.fillsItsPlace, c.fillsItsPlace) << c.what;
    }
}

}  // namespace
}  // namespace zephra::host
