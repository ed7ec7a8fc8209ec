/*
 * Holds one colour per role as plain fields and pairs each role's name with a pointer to its
 * field, so code can walk every role without naming it. fromSeed and lerp iterate such tables, and
 * the defaulted equality compares all fields. A new role needs a field here, an entry in
 * colorRoles and a row in the tone table used by fromSeed, or it stays zero.
 */
#pragma once
// The Material 3 colour roles of one brightness.
#include <array>
#include <string_view>

#include "app/color/brightness.h"
#include "app/color/color.h"

namespace zephra::app {

// An aggregate of Color values only, each 0 (transparent black) until filled, so two
// default-constructed schemes compare equal.
struct ColorScheme {
    // The field order matches colorRoles and the tone table, though the code that reaches fields
    // by member pointer does not depend on it.
    Color primary, onPrimary, primaryContainer, onPrimaryContainer;
    Color secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    Color tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    Color error, onError, errorContainer, onErrorContainer;
    Color background, onBackground;
    Color surface, onSurface, surfaceVariant, onSurfaceVariant;
    Color outline, outlineVariant;
    Color shadow, scrim;
    Color inverseSurface, onInverseSurface, inversePrimary;
    Color surfaceTint;
    Color surfaceDim, surfaceBright;
    Color surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;

    // The tonal-spot scheme of `seed`.
    static ColorScheme fromSeed(Color seed, Brightness brightness);
    // Every role channel by channel, for animated theme changes.
    static ColorScheme lerp(const ColorScheme& from, const ColorScheme& to, double t);

    // Compares field by field, so two schemes are equal only when every role holds the same ARGB
    // value.
    friend bool operator==(const ColorScheme&, const ColorScheme&) = default;
};

// The member pointer lets one table entry read or write that role in any ColorScheme, as in
// scheme.*role.color.
struct ColorRole {
    std::string_view name;
    Color ColorScheme::*color;
};

// Every role with its name, for stylesheets and for walking a scheme.
inline constexpr std::array colorRoles{
    ColorRole{"primary", &ColorScheme::primary},
    ColorRole{"onPrimary", &ColorScheme::onPrimary},
    ColorRole{"primaryContainer", &ColorScheme::primaryContainer},
    ColorRole{"onPrimaryContainer", &ColorScheme::onPrimaryContainer},
    ColorRole{"secondary", &ColorScheme::secondary},
    ColorRole{"onSecondary", &ColorScheme::onSecondary},
    ColorRole{"secondaryContainer", &ColorScheme::secondaryContainer},
    ColorRole{"onSecondaryContainer", &ColorScheme::onSecondaryContainer},
    ColorRole{"tertiary", &ColorScheme::tertiary},
    ColorRole{"onTertiary", &ColorScheme::onTertiary},
    ColorRole{"tertiaryContainer", &ColorScheme::tertiaryContainer},
    ColorRole{"onTertiaryContainer", &ColorScheme::onTertiaryContainer},
    ColorRole{"error", &ColorScheme::error},
    ColorRole{"onError", &ColorScheme::onError},
    ColorRole{"errorContainer", &ColorScheme::errorContainer},
    ColorRole{"onErrorContainer", &ColorScheme::onErrorContainer},
    ColorRole{"background", &ColorScheme::background},
    ColorRole{"onBackground", &ColorScheme::onBackground},
    ColorRole{"surface", &ColorScheme::surface},
    ColorRole{"onSurface", &ColorScheme::onSurface},
    ColorRole{"surfaceVariant", &ColorScheme::surfaceVariant},
    ColorRole{"onSurfaceVariant", &ColorScheme::onSurfaceVariant},
    ColorRole{"outline", &ColorScheme::outline},
    ColorRole{"outlineVariant", &ColorScheme::outlineVariant},
    ColorRole{"shadow", &ColorScheme::shadow},
    ColorRole{"scrim", &ColorScheme::scrim},
    ColorRole{"inverseSurface", &ColorScheme::inverseSurface},
    ColorRole{"onInverseSurface", &ColorScheme::onInverseSurface},
    ColorRole{"inversePrimary", &ColorScheme::inversePrimary},
    ColorRole{"surfaceTint", &ColorScheme::surfaceTint},
    ColorRole{"surfaceDim", &ColorScheme::surfaceDim},
    ColorRole{"surfaceBright", &ColorScheme::surfaceBright},
    ColorRole{"surfaceContainerLowest", &ColorScheme::surfaceContainerLowest},
    ColorRole{"surfaceContainerLow", &ColorScheme::surfaceContainerLow},
    ColorRole{"surfaceContainer", &ColorScheme::surfaceContainer},
    ColorRole{"surfaceContainerHigh", &ColorScheme::surfaceContainerHigh},
    ColorRole{"surfaceContainerHighest", &ColorScheme::surfaceContainerHighest},
};

}  // namespace zephra::app
