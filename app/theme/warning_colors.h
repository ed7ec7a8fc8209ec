#pragma once
// The warning colour the application themes carry beside their colour scheme.
#include "app/color/brightness.h"
#include "app/color/color.h"

namespace zephra::app {

struct ApplicationTheme;

inline constexpr Color lightWarningColor{0xFFB45309};
inline constexpr Color darkWarningColor{0xFFFBBF24};
// For a theme that carries no warning colours.
inline constexpr Color fallbackWarningColor{0xFFB45309};

struct ZephraWarningColors {
    Color warning;

    static ZephraWarningColors forBrightness(Brightness brightness);
    // The warning colours of the theme in force, or the fallback when there is no
    // theme or it carries none.
    static ZephraWarningColors of(const ApplicationTheme* themeInForce);

    // From this (t = 0) to `other` (t = 1) channel by channel. A null `other` stands for
    // a theme extension of another kind, and leaves this one unchanged.
    ZephraWarningColors lerp(const ZephraWarningColors* other, double t) const;

    friend bool operator==(const ZephraWarningColors&, const ZephraWarningColors&) = default;
};

}  // namespace zephra::app
