#include "app/theme/theme_controller.h"

#include <gtest/gtest.h>

#include "tests/unit/color/color_printer.h"

namespace zephra::app {
namespace {

class ThemeControllerTest : public testing::Test {
protected:
    ThemeControllerTest() {
        controller.addListener([this] {
            ++notifications;
            seenMode = controller.mode();
            seenBackground = controller.background();
        });
    }

    ThemeController controller;
    int notifications = 0;
    ThemeMode seenMode = ThemeMode::light;
    Color seenBackground;
};

TEST_F(ThemeControllerTest, StartsLightOnTheLightDefault) {
    EXPECT_EQ(controller.mode(), ThemeMode::light);
    EXPECT_EQ(controller.background(), Color{0xFFF8FAFC});
}

TEST_F(ThemeControllerTest, WithoutColourTakesTheModesDefault) {
    controller.apply(std::nullopt, ThemeMode::dark);
    EXPECT_EQ(controller.background(), Color{0xFF1B1E24});
    controller.apply(Color{0xFF101010}, ThemeMode::light);
    controller.apply(std::nullopt, ThemeMode::light);
    EXPECT_EQ(controller.background(), Color{0xFFF8FAFC});
    EXPECT_EQ(notifications, 3);
}

TEST_F(ThemeControllerTest, NotifiesOnceWithBothValuesStoredWhenEitherChanges) {
    controller.apply(Color{0xFF202124}, ThemeMode::dark);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(seenMode, ThemeMode::dark);
    EXPECT_EQ(seenBackground, Color{0xFF202124});

    controller.apply(Color{0xFF202124}, ThemeMode::light);  // same colour, other mode
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(seenMode, ThemeMode::light);

    controller.apply(Color{0x80202124}, ThemeMode::light);  // only alpha differs
    EXPECT_EQ(notifications, 3);
    EXPECT_EQ(seenBackground, Color{0x80202124});
}

TEST_F(ThemeControllerTest, SameModeAndEqualColourDoNotNotify) {
    controller.apply(std::nullopt, ThemeMode::light);  // the initial state, by default
    controller.apply(Color{0xFFF8FAFC}, ThemeMode::light);
    EXPECT_EQ(notifications, 0);

    controller.apply(std::nullopt, ThemeMode::dark);
    controller.apply(Color{0xFF1B1E24}, ThemeMode::dark);
    EXPECT_EQ(notifications, 1);
}

}  // namespace
}  // namespace zephra::app
