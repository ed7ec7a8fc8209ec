/*
 * Returns the CSS for the find bar and the zoom indicator as one raw string. Its colors are
 * @zephra_ named colors, which must be defined wherever the string is loaded.
 */
#include "app/page_tools/page_tools_style.h"

namespace zephra::app {

// Selectors match the classes the find bar and indicator add. The error rule shows the red border
// that showActive sets when there are no matches, and the disabled rule shows the dimmed buttons
// it sets insensitive.
const char* pageToolsStyleRules() {
    return R"css(
.zephra-find-bar {
  margin: 8px 16px; padding: 6px 6px 6px 10px; border-radius: 12px;
  background-color: @zephra_surfaceContainerHigh; color: @zephra_onSurface;
  box-shadow: 0 2px 4px -1px alpha(@zephra_shadow, 0.2), 0 4px 6px 0 alpha(@zephra_shadow, 0.14);
}
.zephra-find-bar entry.zephra-find-field {
  min-height: 32px; border-radius: 8px; border: 1px solid @zephra_outlineVariant; box-shadow: none;
  background-color: @zephra_surface; color: @zephra_onSurface; caret-color: @zephra_primary;
}
.zephra-find-bar entry.zephra-find-field:focus-within { border-color: @zephra_primary; outline: none; }
.zephra-find-bar entry.zephra-find-field.error { border-color: @zephra_error; }
.zephra-find-bar label.zephra-find-count { color: @zephra_onSurfaceVariant; font-size: 13px; margin: 0 6px; }
.zephra-find-bar button.zephra-find-button {
  min-width: 32px; min-height: 32px; padding: 0; border: none; border-radius: 9999px;
  background: none; box-shadow: none; color: @zephra_onSurfaceVariant;
}
.zephra-find-bar button.zephra-find-button:hover { background-color: alpha(@zephra_onSurface, 0.08); }
.zephra-find-bar button.zephra-find-button:disabled { color: alpha(@zephra_onSurface, 0.38); }

button.zephra-zoom-indicator {
  min-height: 28px; padding: 0 10px; margin: 0 6px 0 0; border: none; border-radius: 9999px;
  background-image: none; box-shadow: none; text-shadow: none;
  background-color: @zephra_secondaryContainer; color: @zephra_onSecondaryContainer;
  font-size: 13px; font-weight: 600;
}
button.zephra-zoom-indicator:hover {
  background-image: linear-gradient(alpha(@zephra_onSecondaryContainer, 0.08), alpha(@zephra_onSecondaryContainer, 0.08));
}
)css";
}

}  // namespace zephra::app
