#include "app/theme/application_theme.h"

#include <gtest/gtest.h>

#include "tests/unit/color/color_printer.h"

namespace zephra::app {
namespace {

constexpr Color indigo{0xFF3F51B5};
constexpr Color lightWarning{0xFFB45309};
constexpr Color darkWarning{0xFFFBBF24};

TEST(ApplicationThemeTest, AtStartTheLightThemeHasTheLightDefaultSurface) {
    const ThemeController controller;
    const ApplicationTheme light = buildApplicationTheme(controller, Brightness::light);
    const ApplicationTheme dark = buildApplicationTheme(controller, Brightness::dark);

    EXPECT_EQ(light.brightness, Brightness::light);
    EXPECT_EQ(light.colorScheme.surface, Color{0xFFF8FAFC});
    EXPECT_EQ(dark.brightness, Brightness::dark);
    EXPECT_EQ(dark.colorScheme, ColorScheme::fromSeed(indigo, Brightness::dark));
}

TEST(ApplicationThemeTest, ThePageBackgroundIsTheSurfaceOfTheThemeInForceOnly) {
    ThemeController controller;
    controller.apply(Color{0xFF0D1117}, ThemeMode::dark);
    const ApplicationTheme light = buildApplicationTheme(controller, Brightness::light);
    const ApplicationTheme dark = buildApplicationTheme(controller, Brightness::dark);

    EXPECT_EQ(dark.colorScheme.surface, Color{0xFF0D1117});
    ColorScheme generatedDark = ColorScheme::fromSeed(indigo, Brightness::dark);
    generatedDark.surface = Color{0xFF0D1117};
    EXPECT_EQ(dark.colorScheme, generatedDark);  // nothing but the surface is replaced
    EXPECT_EQ(light.colorScheme, ColorScheme::fromSeed(indigo, Brightness::light));
}

TEST(ApplicationThemeTest, EachThemeCarriesTheWarningColourOfItsBrightness) {
    const ThemeController controller;
    EXPECT_EQ(buildApplicationTheme(controller, Brightness::light).warningColors,
              ZephraWarningColors{lightWarning});
    EXPECT_EQ(buildApplicationTheme(controller, Brightness::dark).warningColors, ZephraWarningColors{darkWarning});
}

}  // namespace
}  // namespace zephra::app
