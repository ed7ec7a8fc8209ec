/*
 * Checks Color's channel layout, with alpha in the top byte, and Color::lerp's per-channel
 * rounding and clamping.
 */
#include "app/color/color.h"

#include <gtest/gtest.h>

#include "tests/unit/color/color_printer.h"

namespace zephra::app {
namespace {

TEST(ColorTest, ChannelsAreAlphaRedGreenBlueFromTheHighestByte) {
    // The static_assert also proves fromArgb and value usable at compile time.
    constexpr Color color = Color::fromArgb(0x12, 0x34, 0x56, 0x78);
    static_assert(color.value == 0x12345678);
    EXPECT_EQ(color.alpha(), 0x12);
    EXPECT_EQ(color.red(), 0x34);
    EXPECT_EQ(color.green(), 0x56);
    EXPECT_EQ(color.blue(), 0x78);
    EXPECT_EQ(Color::opaque(1, 2, 3), Color{0xFF010203});
}

TEST(ColorTest, LerpRoundsEachChannelAndClampsBeyondTheEnds) {
    const Color from{0x00000010};
    const Color to{0xFF0A0020};
    EXPECT_EQ(Color::lerp(from, to, 0.0), from);
    EXPECT_EQ(Color::lerp(from, to, 1.0), to);
    EXPECT_EQ(Color::lerp(from, to, 0.25), Color{0x40030014});  // 63.75, 2.5, 0, 20
    // At t = 2 each channel extrapolates to from + 2·(to − from): red 20 (0x14) and blue 48 (0x30)
    // fit, but alpha 510 does not.
    EXPECT_EQ(Color::lerp(from, to, 2.0), Color{0xFF140030});   // alpha clamps at 255
    EXPECT_EQ(Color::lerp(from, to, -1.0), Color{0x00000000});  // blue 0, the rest clamp at 0
}

}  // namespace
}  // namespace zephra::app
