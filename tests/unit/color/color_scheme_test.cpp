/*
 * Checks ColorScheme::fromSeed against a role-by-role table of expected palette and tone written
 * here, then checks lerp. The parameterized fixture builds one scheme from the indigo seed for
 * each brightness. Tests read each role through the pointer-to-member in colorRoles and measure it
 * back with Hct. Tone, chroma and hue are therefore compared on the produced 8-bit colours rather
 * than on the generator's internals.
 */
#include "app/color/color_scheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <string_view>

#include "app/color/core_palettes.h"
#include "app/color/hct.h"
#include "tests/unit/color/color_printer.h"

namespace zephra::app {
namespace {

constexpr Color indigo{0xFF3F51B5};

// Names the six tonal palettes a role can draw on; targetOf gives each one's expected hue and
// chroma.
enum class Palette { primary, secondary, tertiary, neutral, neutralVariant, error };

struct ExpectedRole {
    Palette palette;
    double lightTone;
    double darkTone;
};

// Material 3's role tones, written out independently of the generator's table.
const std::map<std::string_view, ExpectedRole> expectedRoles{
    {"primary", {Palette::primary, 40, 80}},
    {"onPrimary", {Palette::primary, 100, 20}},
    {"primaryContainer", {Palette::primary, 90, 30}},
    {"onPrimaryContainer", {Palette::primary, 10, 90}},
    {"secondary", {Palette::secondary, 40, 80}},
    {"onSecondary", {Palette::secondary, 100, 20}},
    {"secondaryContainer", {Palette::secondary, 90, 30}},
    {"onSecondaryContainer", {Palette::secondary, 10, 90}},
    {"tertiary", {Palette::tertiary, 40, 80}},
    {"onTertiary", {Palette::tertiary, 100, 20}},
    {"tertiaryContainer", {Palette::tertiary, 90, 30}},
    {"onTertiaryContainer", {Palette::tertiary, 10, 90}},
    {"error", {Palette::error, 40, 80}},
    {"onError", {Palette::error, 100, 20}},
    {"errorContainer", {Palette::error, 90, 30}},
    {"onErrorContainer", {Palette::error, 10, 90}},
    {"background", {Palette::neutral, 98, 6}},
    {"onBackground", {Palette::neutral, 10, 90}},
    {"surface", {Palette::neutral, 98, 6}},
    {"onSurface", {Palette::neutral, 10, 90}},
    {"surfaceVariant", {Palette::neutralVariant, 90, 30}},
    {"onSurfaceVariant", {Palette::neutralVariant, 30, 80}},
    {"outline", {Palette::neutralVariant, 50, 60}},
    {"outlineVariant", {Palette::neutralVariant, 80, 30}},
    {"shadow", {Palette::neutral, 0, 0}},
    {"scrim", {Palette::neutral, 0, 0}},
    {"inverseSurface", {Palette::neutral, 20, 90}},
    {"onInverseSurface", {Palette::neutral, 95, 20}},
    {"inversePrimary", {Palette::primary, 80, 40}},
    {"surfaceTint", {Palette::primary, 40, 80}},
    {"surfaceDim", {Palette::neutral, 87, 6}},
    {"surfaceBright", {Palette::neutral, 98, 24}},
    {"surfaceContainerLowest", {Palette::neutral, 100, 4}},
    {"surfaceContainerLow", {Palette::neutral, 96, 10}},
    {"surfaceContainer", {Palette::neutral, 94, 12}},
    {"surfaceContainerHigh", {Palette::neutral, 92, 17}},
    {"surfaceContainerHighest", {Palette::neutral, 90, 22}},
};

struct PaletteTarget {
    double hue;  // relative to the seed's hue, except for errors
    double chroma;
};

// The returned hue is absolute. For example, with seedHue 320 the tertiary target is fmod(380,
// 360) = 20, while the error palette is hue 25, chroma 84 whatever the seed.
PaletteTarget targetOf(Palette palette, double seedHue) {
    switch (palette) {
    case Palette::primary: return {seedHue, 36};
    case Palette::secondary: return {seedHue, 16};
    case Palette::tertiary: return {std::fmod(seedHue + 60, 360), 24};
    case Palette::neutral: return {seedHue, 6};
    case Palette::neutralVariant: return {seedHue, 8};
    case Palette::error: return {25, 84};
    }
    return {};
}

// Gives the shortest way round the circle. For hues 350 and 10, d = 340 and the result is min(340,
// 20) = 20.
double hueDistance(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// A channel within one unit of 0 or 255 counts as on the edge, which allows for 8-bit rounding of
// a colour clipped to the sRGB gamut.
bool onGamutEdge(Color color) {
    return std::min({color.red(), color.green(), color.blue()}) <= 1 ||
           std::max({color.red(), color.green(), color.blue()}) >= 254;
}

// 8-bit channels move a colour's measured chroma by a fraction of a unit.
constexpr double chromaQuantization = 1.0;

class ColorSchemeFromSeedTest : public testing::TestWithParam<Brightness> {
protected:
    double tone(const ExpectedRole& role) const {
        return GetParam() == Brightness::dark ? role.darkTone : role.lightTone;
    }
    // Both members are set when gtest constructs the fixture for each test, when GetParam is
    // already available, so every test reads a scheme built for its own brightness.
    const ColorScheme scheme = ColorScheme::fromSeed(indigo, GetParam());
    const double seedHue = Hct::of(indigo).hue;
};

TEST_P(ColorSchemeFromSeedTest, EveryRoleHasItsTone) {
    for (const ColorRole& role : colorRoles) {
        // Asserting stops at the first role of colorRoles that the table lacks, since
        // expectedRoles.at below would otherwise throw.
        ASSERT_TRUE(expectedRoles.contains(role.name)) << role.name;
        const Color color = scheme.*role.color;
        EXPECT_EQ(color.alpha(), 0xFF) << role.name;
        EXPECT_NEAR(Hct::of(color).tone, tone(expectedRoles.at(role.name)), 1.0)
            << role.name << " " << testing::PrintToString(color);
    }
}

TEST_P(ColorSchemeFromSeedTest, EveryRoleHasItsPalettesHueAndAsMuchOfItsChromaAsTheGamutAllows) {
    for (const ColorRole& role : colorRoles) {
        const ExpectedRole& expected = expectedRoles.at(role.name);
        const double roleTone = tone(expected);
        // Exact comparison is sound because the table's tones are whole-number literals.
        if (roleTone == 0 || roleTone == 100) continue;  // black and white have no hue
        const Color color = scheme.*role.color;
        const Hct actual = Hct::of(color);
        const PaletteTarget target = targetOf(expected.palette, seedHue);
        const std::string context = std::string(role.name) + " " + testing::PrintToString(color);

        // Chroma may exceed the palette target by at most the 8-bit allowance. Falling short by
        // more is accepted only when a channel sits at the gamut edge, where no more chroma fits
        // at that hue and tone.
        EXPECT_LE(actual.chroma, target.chroma + chromaQuantization) << context;
        if (actual.chroma < target.chroma - chromaQuantization) {
            EXPECT_TRUE(onGamutEdge(color)) << context << " lost chroma inside the gamut";
        }
        // The same rounding turns the hue of a weakly coloured role by up to atan(δC / C).
        const double hueTolerance = std::max(2.0, std::atan2(chromaQuantization, actual.chroma) * 180 / std::numbers::pi);
        EXPECT_LE(hueDistance(actual.hue, target.hue), hueTolerance) << context;
    }
}

TEST_P(ColorSchemeFromSeedTest, BlackAndWhiteAtTheEnds) {
    const Color black{0xFF000000};
    EXPECT_EQ(scheme.shadow, black);
    EXPECT_EQ(scheme.scrim, black);
    // Only light mode puts onPrimary and surfaceContainerLowest at tone 100; in dark mode their
    // tones are 20 and 4.
    if (GetParam() == Brightness::light) {
        EXPECT_EQ(scheme.onPrimary, Color{0xFFFFFFFF});
        EXPECT_EQ(scheme.surfaceContainerLowest, Color{0xFFFFFFFF});
    }
}

INSTANTIATE_TEST_SUITE_P(Brightnesses, ColorSchemeFromSeedTest, testing::Values(Brightness::light, Brightness::dark),
                         [](const auto& info) { return info.param == Brightness::dark ? "dark" : "light"; });

TEST(ColorSchemeTest, PrimaryFollowsTheSeedsHue) {
    // Seeds of several hues check that primary tracks each within 2 degrees and that tertiary sits
    // 60 degrees on, wrapped at 360.
    for (const Color seed : {indigo, Color{0xFFE53935}, Color{0xFF43A047}, Color{0xFFFFB300}}) {
        const double seedHue = Hct::of(seed).hue;
        for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
            const ColorScheme scheme = ColorScheme::fromSeed(seed, brightness);
            EXPECT_LE(hueDistance(Hct::of(scheme.primary).hue, seedHue), 2.0) << testing::PrintToString(seed);
            EXPECT_LE(hueDistance(Hct::of(scheme.tertiary).hue, std::fmod(seedHue + 60, 360)), 2.0)
                << testing::PrintToString(seed);
        }
    }
}

TEST(ColorSchemeTest, LightAndDarkShareTheirPalettes) {
    const ColorScheme light = ColorScheme::fromSeed(indigo, Brightness::light);
    const ColorScheme dark = ColorScheme::fromSeed(indigo, Brightness::dark);
    // Each equality pairs roles of one palette at one tone. Primary is tone 40 in light and
    // inversePrimary is tone 40 in dark. onSurface (10 in light) meets surfaceContainerLow (10 in
    // dark). Equal colours thus show that both schemes draw on the same palettes.
    EXPECT_EQ(light.primary, dark.inversePrimary);
    EXPECT_EQ(light.inversePrimary, dark.primary);
    EXPECT_EQ(light.primaryContainer, dark.onPrimaryContainer);
    EXPECT_EQ(light.onSurface, dark.surfaceContainerLow);
}

TEST(ColorSchemeTest, LerpMovesEveryRoleChannelByChannel) {
    ColorScheme from;
    ColorScheme to;
    for (const ColorRole& role : colorRoles) {
        from.*role.color = Color{0xFF000000};
        to.*role.color = Color{0xFFFF8040};
    }
    // Making surface transparent shows whether alpha is interpolated like the other channels.
    to.surface = Color{0x00000000};

    EXPECT_EQ(ColorScheme::lerp(from, to, 0.0), from);
    EXPECT_EQ(ColorScheme::lerp(from, to, 1.0), to);
    const ColorScheme middle = ColorScheme::lerp(from, to, 0.5);
    for (const ColorRole& role : colorRoles) {
        if (role.name == "surface") continue;
        EXPECT_EQ(middle.*role.color, Color{0xFF804020}) << role.name;  // 127.5 rounds up
    }
    // Alpha goes from 0xFF to 0x00, so half way is 127.5, stored as 0x80, while the colour
    // channels stay 0.
    EXPECT_EQ(middle.surface, Color{0x80000000});
}

}  // namespace
}  // namespace zephra::app
