/*
 * Builds a colour scheme from a seed by reading each role's tone out of the seed's tonal-spot
 * palettes, and blends two schemes role by role. Both functions walk tables of pointers to members
 * instead of naming fields, so roleTones here and colorRoles in the header decide which roles are
 * filled. A role missing from roleTones keeps its zero colour after fromSeed.
 */
#include "app/color/color_scheme.h"

#include "app/color/core_palettes.h"

namespace zephra::app {

namespace {

// One table row: the scheme field to set, the core palette to read it from, and the tone to ask
// for in light and in dark brightness.
struct RoleTone {
    Color ColorScheme::*role;
    TonalPalette CorePalettes::*palette;
    double lightTone;
    double darkTone;
};

// Material 3's tone for each role.
constexpr RoleTone roleTones[] = {
    {&ColorScheme::primary, &CorePalettes::primary, 40, 80},
    {&ColorScheme::onPrimary, &CorePalettes::primary, 100, 20},
    {&ColorScheme::primaryContainer, &CorePalettes::primary, 90, 30},
    {&ColorScheme::onPrimaryContainer, &CorePalettes::primary, 10, 90},
    {&ColorScheme::secondary, &CorePalettes::secondary, 40, 80},
    {&ColorScheme::onSecondary, &CorePalettes::secondary, 100, 20},
    {&ColorScheme::secondaryContainer, &CorePalettes::secondary, 90, 30},
    {&ColorScheme::onSecondaryContainer, &CorePalettes::secondary, 10, 90},
    {&ColorScheme::tertiary, &CorePalettes::tertiary, 40, 80},
    {&ColorScheme::onTertiary, &CorePalettes::tertiary, 100, 20},
    {&ColorScheme::tertiaryContainer, &CorePalettes::tertiary, 90, 30},
    {&ColorScheme::onTertiaryContainer, &CorePalettes::tertiary, 10, 90},
    {&ColorScheme::error, &CorePalettes::error, 40, 80},
    {&ColorScheme::onError, &CorePalettes::error, 100, 20},
    {&ColorScheme::errorContainer, &CorePalettes::error, 90, 30},
    {&ColorScheme::onErrorContainer, &CorePalettes::error, 10, 90},
    {&ColorScheme::background, &CorePalettes::neutral, 98, 6},
    {&ColorScheme::onBackground, &CorePalettes::neutral, 10, 90},
    {&ColorScheme::surface, &CorePalettes::neutral, 98, 6},
    {&ColorScheme::onSurface, &CorePalettes::neutral, 10, 90},
    {&ColorScheme::surfaceVariant, &CorePalettes::neutralVariant, 90, 30},
    {&ColorScheme::onSurfaceVariant, &CorePalettes::neutralVariant, 30, 80},
    {&ColorScheme::outline, &CorePalettes::neutralVariant, 50, 60},
    {&ColorScheme::outlineVariant, &CorePalettes::neutralVariant, 80, 30},
    {&ColorScheme::shadow, &CorePalettes::neutral, 0, 0},
    {&ColorScheme::scrim, &CorePalettes::neutral, 0, 0},
    {&ColorScheme::inverseSurface, &CorePalettes::neutral, 20, 90},
    {&ColorScheme::onInverseSurface, &CorePalettes::neutral, 95, 20},
    {&ColorScheme::inversePrimary, &CorePalettes::primary, 80, 40},
    {&ColorScheme::surfaceTint, &CorePalettes::primary, 40, 80},
    {&ColorScheme::surfaceDim, &CorePalettes::neutral, 87, 6},
    {&ColorScheme::surfaceBright, &CorePalettes::neutral, 98, 24},
    {&ColorScheme::surfaceContainerLowest, &CorePalettes::neutral, 100, 4},
    {&ColorScheme::surfaceContainerLow, &CorePalettes::neutral, 96, 10},
    {&ColorScheme::surfaceContainer, &CorePalettes::neutral, 94, 12},
    {&ColorScheme::surfaceContainerHigh, &CorePalettes::neutral, 92, 17},
    {&ColorScheme::surfaceContainerHighest, &CorePalettes::neutral, 90, 22},
};

}  // namespace

// The palettes are built once per call, then each row picks its tone by brightness; for example,
// primary in dark asks the primary palette for tone 80.
ColorScheme ColorScheme::fromSeed(Color seed, Brightness brightness) {
    const CorePalettes palettes = CorePalettes::tonalSpot(seed);
    ColorScheme scheme;
    for (const RoleTone& entry : roleTones) {
        const double tone = brightness == Brightness::dark ? entry.darkTone : entry.lightTone;
        // Member pointers select the destination field and the source palette. tone() solves each
        // colour anew, so this loop runs the HCT solver once per row.
        scheme.*entry.role = (palettes.*entry.palette).tone(tone);
    }
    return scheme;
}

// Every role in colorRoles goes through Color::lerp, so t 0 returns from's colours, t 1 returns
// to's, and t outside 0..1 extrapolates with clamped channels.
ColorScheme ColorScheme::lerp(const ColorScheme& from, const ColorScheme& to, double t) {
    ColorScheme scheme;
    for (const ColorRole& role : colorRoles) scheme.*role.color = Color::lerp(from.*role.color, to.*role.color, t);
    return scheme;
}

}  // namespace zephra::app
