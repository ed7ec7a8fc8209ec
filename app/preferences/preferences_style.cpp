/*
 * Supplies the Preferences window's CSS as one raw string. Most selectors sit under the
 * zephra-preferences class the window puts on its root, so they leave other windows alone; the row
 * and note classes apply wherever they are used.
 */
#include "app/preferences/preferences_style.h"

namespace zephra::app {

// The @zephra_ colour names are not defined in this text, so it works only when loaded after a
// stylesheet that defines them.
const char* preferencesStyleRules() {
    return R"css(
.zephra-preferences stacksidebar, .zephra-preferences stacksidebar list { background-color: @zephra_surfaceContainerLow; }
.zephra-preferences stacksidebar row { color: @zephra_onSurface; padding: 8px 16px; }
.zephra-preferences stacksidebar row:selected { background-color: @zephra_secondaryContainer; color: @zephra_onSecondaryContainer; }
.zephra-preferences stacksidebar row:focus-visible { outline: 2px solid @zephra_primary; outline-offset: -2px; }
.zephra-preferences scrolledwindow, .zephra-preferences viewport { background-color: @zephra_surface; }
.zephra-preference-row { min-height: 48px; }
.zephra-preference-note { color: @zephra_onSurfaceVariant; font-size: 0.9em; }
.zephra-preferences switch:checked { background-color: @zephra_primary; }
.zephra-preferences entry.error { border-color: @zephra_error; }
.zephra-preferences separator { background-color: @zephra_outlineVariant; }
)css";
}

}  // namespace zephra::app
