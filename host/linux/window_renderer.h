#pragma once
// How GTK draws the host's windows. Its GL renderer on a software rasterizer (no GPU driver,
// a virtual display, a remote session) draws on the CPU anyway, compiles its shaders before
// the first frame and keeps large buffers; its cairo renderer draws the same windows for a
// fraction of the memory and of the start-up time.

namespace zephra::host {

// Before the first window is realized: every window of the default display draws with
// GTK's cairo renderer where the display's GL is software or missing. A renderer the user
// names in GSK_RENDERER is kept.
void chooseWindowRenderer();

}  // namespace zephra::host
