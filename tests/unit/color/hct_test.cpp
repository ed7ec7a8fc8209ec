/*
 * Checks conversion between sRGB colours and HCT: round trips over a grid of colours, tone against
 * CIE lightness, the black and white ends, and how toColor handles chroma sRGB cannot show. toneOf
 * measures tone through the sRGB and L* helpers directly, so the checks that use it do not rest on
 * Hct's own tone.
 */
#include "app/color/hct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/color/lstar.h"
#include "app/color/srgb.h"
#include "tests/unit/color/color_printer.h"

namespace zephra::app {
namespace {

double toneOf(Color color) { return lstarFromY(xyzFromColor(color)[1]); }

// Returns the largest absolute difference over red, green and blue; alpha is ignored.
int largestChannelDifference(Color a, Color b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

TEST(HctTest, SrgbRoundTripsThroughHctWithinOneUnitPerChannel) {
    // Steps of 17 give 16 values per channel, 0 through 255 inclusive, so 4096 colours including
    // every corner of the cube.
    for (int r = 0; r <= 255; r += 17) {
        for (int g = 0; g <= 255; g += 17) {
            for (int b = 0; b <= 255; b += 17) {
                const Color color = Color::opaque(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                                  static_cast<std::uint8_t>(b));
                const Color back = Hct::of(color).toColor();
                EXPECT_LE(largestChannelDifference(back, color), 1) << testing::PrintToString(color) << " came back as "
                                                                    << testing::PrintToString(back);
            }
        }
    }
}

TEST(HctTest, ToneIsCieLightness) {
    EXPECT_NEAR(Hct::of(Color{0xFF000000}).tone, 0.0, 1e-9);
    EXPECT_NEAR(Hct::of(Color{0xFFFFFFFF}).tone, 100.0, 1e-6);
    EXPECT_NEAR(Hct::of(Color{0xFF777777}).tone, 50.03, 0.01);  // sRGB 119 is close to mid-grey
}

// Every hue and chroma pair, even chroma 200, must come out as pure black at tone 0 and pure white
// at tone 100.
TEST(HctTest, ToneZeroIsBlackAndToneHundredIsWhiteAtAnyHueAndChroma) {
    for (double hue : {0.0, 120.0, 282.0}) {
        for (double chroma : {0.0, 48.0, 200.0}) {
            EXPECT_EQ((Hct{hue, chroma, 0.0}.toColor()), Color{0xFF000000});
            EXPECT_EQ((Hct{hue, chroma, 100.0}.toColor()), Color{0xFFFFFFFF});
        }
    }
}

TEST(HctTest, OutOfGamutChromaIsReducedToTheGamutEdgeKeepingHueAndTone) {
    // Chroma 150 exists at no tone in sRGB; the answer is the most colourful colour of
    // that hue and tone, so one channel sits at the edge of its range.
    for (double hue : {10.0, 90.0, 150.0, 210.0, 282.0, 330.0}) {
        for (double tone : {20.0, 50.0, 80.0}) {
            const Color color = Hct{hue, 150.0, tone}.toColor();
            const Hct actual = Hct::of(color);
            EXPECT_NEAR(actual.tone, tone, 0.5) << hue << " " << tone;
            EXPECT_NEAR(actual.hue, hue, 2.0) << hue << " " << tone;
            const int lowest = std::min({color.red(), color.green(), color.blue()});
            const int highest = std::max({color.red(), color.green(), color.blue()});
            // The bounds 1 and 254 allow for rounding of the edge channel to 8 bits.
            EXPECT_TRUE(lowest <= 1 || highest >= 254) << testing::PrintToString(color);
        }
    }
}

TEST(HctTest, InGamutChromaIsKept) {
    const Hct wanted{282.0, 20.0, 60.0};
    const Hct actual = Hct::of(wanted.toColor());
    // Chroma 20 fits at this hue and tone, so it must come back within 0.5 rather than be reduced.
    EXPECT_NEAR(actual.chroma, wanted.chroma, 0.5);
    EXPECT_NEAR(actual.hue, wanted.hue, 1.5);
    EXPECT_NEAR(toneOf(wanted.toColor()), wanted.tone, 0.3);
}

}  // namespace
}  // namespace zephra::app
