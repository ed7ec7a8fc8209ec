// The window as a tiling compositor (sway) places it: its caption's top corners are square,
// so no wedge of the desktop shows beside it. Runs where the desktop tiles windows.
#include "tests/e2e/program_fixture.h"
#include "tests/support/desktop_windows.h"

namespace zephra::testing {
namespace {

constexpr const char* windowTitle = "Zephra AI";

struct TiledWindowTest : ProgramTest {};

// Disabled: sway 1.7 tells a GTK 4.8 window nothing of its tiling (the surface's state
// holds "focused" only), so the window keeps its rounded corners and the desktop (0x3c3c3c)
// shows in them; sway also draws its own title above the caption. To be run again on a
// compositor that sends the tiled states.
TEST_F(TiledWindowTest, DISABLED_TheCaptionsTopCornersAreSquare) {
    auto desktop = DesktopWindows::open();
    seedBaseUrl(base());
    startClient();
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/specs\n"));
    ASSERT_TRUE(desktop->awaitShown(windowTitle));
    const auto area = desktop->tiledArea(windowTitle);
    if (!area) GTEST_SKIP() << "the desktop does not tile windows";

    // The caption's own colour a little inside each top corner, against the corner pixel.
    // A new frame can lag behind the tiling, so the corners are awaited.
    const int right = area->x + area->width - 1;
    std::optional<std::uint32_t> corners[2], insides[2];
    const bool square = ChildProcess::pumpUntil([&] {
        corners[0] = desktop->screenPixel(area->x, area->y);
        corners[1] = desktop->screenPixel(right, area->y);
        insides[0] = desktop->screenPixel(area->x + 12, area->y + 2);
        insides[1] = desktop->screenPixel(right - 12, area->y + 2);
        return corners[0] && corners[0] == insides[0] && corners[1] && corners[1] == insides[1];
    });
    EXPECT_TRUE(square) << std::hex << "left corner " << corners[0].value_or(0) << " beside " << insides[0].value_or(0)
                        << ", right corner " << corners[1].value_or(0) << " beside " << insides[1].value_or(0);
}

}  // namespace
}  // namespace zephra::testing
