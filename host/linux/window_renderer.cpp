#include "host/linux/window_renderer.h"

#include <gdk/gdk.h>

#include "plugins/web_view/software_rendering.h"

namespace zephra::host {
namespace {

// GTK's own variable for the user's choice of renderer.
constexpr const char* gskRendererVariable = "GSK_RENDERER";

}  // namespace

void chooseWindowRenderer() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || g_getenv(gskRendererVariable) || !plugins::web_view::displayGlIsSoftware()) return;
    // GTK asks the display for a renderer by name before the environment and its own
    // defaults. Unlike GSK_RENDERER it does not pass on to the programs we start.
    g_object_set_data(G_OBJECT(display), "gsk-renderer", const_cast<char*>("cairo"));
}

}  // namespace zephra::host
