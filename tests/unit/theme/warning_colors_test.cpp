#include "app/theme/warning_colors.h"

#include <gtest/gtest.h>

#include "app/theme/application_theme.h"
#include "tests/unit/color/color_printer.h"

namespace zephra::app {
namespace {

constexpr Color lightWarning{0xFFB45309};
constexpr Color darkWarning{0xFFFBBF24};
constexpr Color fallbackWarning{0xFFB45309};

TEST(WarningColorsTest, OfAnswersTheThemesWarningColoursOrTheFallback) {
    const ThemeController controller;
    const ApplicationTheme dark = buildApplicationTheme(controller, Brightness::dark);
    EXPECT_EQ(ZephraWarningColors::of(&dark).warning, darkWarning);

    ApplicationTheme withoutWarnings = dark;
    withoutWarnings.warningColors.reset();
    EXPECT_EQ(ZephraWarningColors::of(&withoutWarnings).warning, fallbackWarning);
    EXPECT_EQ(ZephraWarningColors::of(nullptr).warning, fallbackWarning);
}

TEST(WarningColorsTest, LerpBlendsWithWarningColoursAndKeepsItselfAgainstOtherKinds) {
    const ZephraWarningColors light{lightWarning};
    const ZephraWarningColors dark{darkWarning};

    // (180 + 251) / 2 = 215.5, (83 + 191) / 2 = 137, (9 + 36) / 2 = 22.5; halves round up.
    EXPECT_EQ(light.lerp(&dark, 0.5).warning, Color{0xFFD88917});
    EXPECT_EQ(light.lerp(&dark, 0.0), light);
    EXPECT_EQ(light.lerp(&dark, 1.0), dark);
    EXPECT_EQ(light.lerp(nullptr, 0.5), light);
    EXPECT_EQ(dark.lerp(nullptr, 1.0), dark);
}

}  // namespace
}  // namespace zephra::app
