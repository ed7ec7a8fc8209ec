#pragma once
// Whether the desktop's GL is a software rasterizer (no GPU driver, a virtual display, a
// remote session). The engine's accelerated drawing then runs on the CPU anyway, and
// every view keeps large GL buffers in memory for it; plain CPU drawing costs far less.
#include <optional>
#include <string>
#include <string_view>

namespace zephra::plugins::web_view {

// A GL_RENDERER string names a software rasterizer (Mesa's llvmpipe, softpipe or swrast,
// SwiftShader, Microsoft's Basic Render Driver).
bool isSoftwareGlRenderer(std::string_view renderer);

// The GL_RENDERER of the default display's GL; nothing when the display has no usable GL.
std::optional<std::string> defaultDisplayGlRenderer();

// The default display's GL is a software rasterizer, or there is none. Asked once: the
// window's renderer and the views both follow it.
bool displayGlIsSoftware();

// True when views should draw without GL: the display's GL is software, or there is none.
// ZEPHRA_WEB_ACCELERATION=1 keeps the engine's GL drawing, =0 turns it off everywhere.
bool drawWebViewsWithoutGl();
inline constexpr const char* webAccelerationVariable = "ZEPHRA_WEB_ACCELERATION";

}  // namespace zephra::plugins::web_view
