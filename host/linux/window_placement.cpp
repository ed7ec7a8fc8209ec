#include "host/linux/window_placement.h"

namespace zephra::host {

WindowPlacement placementOf(GdkToplevelState state) {
    constexpr auto edges = GDK_TOPLEVEL_STATE_TOP_TILED | GDK_TOPLEVEL_STATE_RIGHT_TILED | GDK_TOPLEVEL_STATE_BOTTOM_TILED |
                           GDK_TOPLEVEL_STATE_LEFT_TILED;
    const bool maximized = state & (GDK_TOPLEVEL_STATE_MAXIMIZED | GDK_TOPLEVEL_STATE_FULLSCREEN);
    // GDK_TOPLEVEL_STATE_TILED alone is what X11 window managers say for any snap.
    const bool tiledEverywhere = (state & edges) == edges;
    return {maximized || (state & (GDK_TOPLEVEL_STATE_TILED | edges)) != 0, maximized || tiledEverywhere};
}

}  // namespace zephra::host
