#pragma once
// How the desktop has placed the window, read from its surface's state. A tiling
// compositor (or a half-screen snap) tiles the window instead of maximising it; the caption
// then squares its top corners, since rounded ones leave wedges of the desktop between
// neighbouring windows, and shows Restore when the window fills its place on every side.
#include <gdk/gdk.h>

namespace zephra::host {

struct WindowPlacement {
    bool squareCorners = false;  // maximised, full screen, or tiled on any edge
    bool fillsItsPlace = false;  // maximised, or tiled on every edge
};

WindowPlacement placementOf(GdkToplevelState state);

// The CSS class the window carries while its corners are square.
inline constexpr const char* squareCornersClass = "zephra-square-corners";

}  // namespace zephra::host
