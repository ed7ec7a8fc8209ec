#include "app/theme/warning_colors.h"

#include "app/theme/application_theme.h"

namespace zephra::app {

ZephraWarningColors ZephraWarningColors::forBrightness(Brightness brightness) {
    return ZephraWarningColors{brightness == Brightness::dark ? darkWarningColor : lightWarningColor};
}

ZephraWarningColors ZephraWarningColors::of(const ApplicationTheme* themeInForce) {
    if (themeInForce && themeInForce->warningColors) return *themeInForce->warningColors;
    return ZephraWarningColors{fallbackWarningColor};
}

ZephraWarningColors ZephraWarningColors::lerp(const ZephraWarningColors* other, double t) const {
    if (!other) return *this;
    return ZephraWarningColors{Color::lerp(warning, other->warning, t)};
}

}  // namespace zephra::app
