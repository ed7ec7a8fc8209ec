#pragma once
// The application's theme for one brightness, as built from the theme controller.
#include <optional>

#include "app/color/brightness.h"
#include "app/color/color_scheme.h"
#include "app/theme/theme_controller.h"
#include "app/theme/warning_colors.h"

namespace zephra::app {

inline constexpr Color zephraSeedColor{0xFF3F51B5};  // indigo

struct ApplicationTheme {
    Brightness brightness = Brightness::light;
    ColorScheme colorScheme;
    std::optional<ZephraWarningColors> warningColors;

    friend bool operator==(const ApplicationTheme&, const ApplicationTheme&) = default;
};

Brightness brightnessOf(ThemeMode mode);

// The seed's scheme for `brightness`; when that is the controller's mode, its surface is
// the controller's background, so the page's colour becomes the surface of the theme in
// force while the other theme keeps its generated surface.
ApplicationTheme buildApplicationTheme(const ThemeController& controller, Brightness brightness);

}  // namespace zephra::app
