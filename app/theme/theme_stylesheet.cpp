#include "app/theme/theme_stylesheet.h"

#include <cstdio>

namespace zephra::app {
namespace {

// Widget rules; every colour is a role of the theme.
constexpr const char* widgetRules = R"css(
.zephra-root { background-color: @zephra_surface; color: @zephra_onSurface; }
.zephra-root label { color: inherit; }
.zephra-scrim { background-color: alpha(@zephra_scrim, 0.32); }
.zephra-dialog {
  background-color: @zephra_surfaceContainerHigh; color: @zephra_onSurface;
  border-radius: 28px; padding: 24px; box-shadow: 0 4px 16px alpha(@zephra_shadow, 0.3);
}
.zephra-dialog > * + * { margin-top: 16px; }
.zephra-dialog-title { font-size: 24px; color: @zephra_onSurface; }
.zephra-dialog-presets > * + *, .zephra-dialog-actions > * + * { margin-left: 8px; }
.zephra-outlined-field {
  background: none; color: @zephra_onSurface; caret-color: @zephra_primary;
  border: 1px solid @zephra_outline; border-radius: 4px; box-shadow: none; outline: none;
  min-height: 48px; padding: 0 14px; font-size: 16px;
}
.zephra-outlined-field:focus-within { border: 2px solid @zephra_primary; padding: 0 13px; }
.zephra-outlined-field placeholder, .zephra-outlined-field text placeholder { color: @zephra_onSurfaceVariant; }
.zephra-outlined-field selection { background-color: alpha(@zephra_primary, 0.3); color: @zephra_onSurface; }
button.zephra-outlined-button, button.zephra-text-button, button.zephra-filled-button {
  background-image: none; box-shadow: none; text-shadow: none; outline: none;
  min-height: 40px; border-radius: 20px; padding: 0 24px; font-weight: 500;
}
button.zephra-outlined-button { background-color: transparent; color: @zephra_primary; border: 1px solid @zephra_outline; }
button.zephra-text-button { background-color: transparent; color: @zephra_primary; border: none; padding: 0 12px; }
button.zephra-filled-button { background-color: @zephra_primary; color: @zephra_onPrimary; border: none; }
button.zephra-outlined-button:hover, button.zephra-text-button:hover { background-color: alpha(@zephra_primary, 0.08); }
button.zephra-filled-button:hover { background-color: mix(@zephra_primary, @zephra_onPrimary, 0.08); }
button.zephra-outlined-button:focus-visible, button.zephra-text-button:focus-visible,
button.zephra-filled-button:focus-visible { outline: 2px solid @zephra_secondary; outline-offset: 2px; }
)css";

}  // namespace

std::string cssColor(Color color) {
    char buffer[40];
    if (color.alpha() == 0xFF) {
        std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", color.red(), color.green(), color.blue());
    } else {
        std::snprintf(buffer, sizeof buffer, "rgba(%d,%d,%d,%.3f)", color.red(), color.green(), color.blue(), color.alpha() / 255.0);
    }
    return buffer;
}

std::string themeStylesheet(const ApplicationTheme& theme) {
    std::string css;
    for (const auto& role : colorRoles) {
        css += "@define-color zephra_" + std::string(role.name) + " " + cssColor(theme.colorScheme.*role.color) + ";\n";
    }
    css += "@define-color zephra_warning " + cssColor(ZephraWarningColors::of(&theme).warning) + ";\n";
    css += widgetRules;
    return css;
}

}  // namespace zephra::app
