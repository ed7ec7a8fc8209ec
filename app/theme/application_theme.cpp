#include "app/theme/application_theme.h"

namespace zephra::app {

namespace {

// The seed never changes, so each scheme is generated once rather than on every
// theme change.
const ColorScheme& generatedScheme(Brightness brightness) {
    static const ColorScheme light = ColorScheme::fromSeed(zephraSeedColor, Brightness::light);
    static const ColorScheme dark = ColorScheme::fromSeed(zephraSeedColor, Brightness::dark);
    return brightness == Brightness::dark ? dark : light;
}

}  // namespace

Brightness brightnessOf(ThemeMode mode) { return mode == ThemeMode::dark ? Brightness::dark : Brightness::light; }

ApplicationTheme buildApplicationTheme(const ThemeController& controller, Brightness brightness) {
    ColorScheme scheme = generatedScheme(brightness);
    if (brightnessOf(controller.mode()) == brightness) scheme.surface = controller.background();
    return ApplicationTheme{brightness, scheme, ZephraWarningColors::forBrightness(brightness)};
}

}  // namespace zephra::app
