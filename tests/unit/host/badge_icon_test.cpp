/*
 * Tests how an unread count becomes a badge, both as text and as a rendered icon. The label is
 * capped at "99+" while the description keeps the whole number, and counts of zero or below give
 * empty text and no icon at all. The icon tests read the Cairo surface pixel by pixel to check the
 * red disc, the white label and the transparent corners.
 */
#include "host/linux/badge_icon.h"

#include <gtest/gtest.h>

#include <limits>

namespace zephra::host {
namespace {

// Each count is checked through both functions. One digit, two digits, the cap boundary at 100,
// and 32-bit and 64-bit extremes cover where the label and the words part ways.
TEST(BadgeText, LabelAndDescription) {
    struct Case {
        std::int64_t count;
        const char* label;
        const char* description;
    } cases[] = {
        {1, "1", "1 unread"},
        {9, "9", "9 unread"},
        {99, "99", "99 unread"},
        {100, "99+", "100 unread"},
        {150, "99+", "150 unread"},
        {0, "", ""},
        {-5, "", ""},
        {std::numeric_limits<std::int32_t>::max(), "99+", "2147483647 unread"},
        // Beyond 32 bits the label stays capped and the words keep the whole number.
        {3'000'000'000, "99+", "3000000000 unread"},
        {std::numeric_limits<std::int64_t>::max(), "99+", "9223372036854775807 unread"},
        {std::numeric_limits<std::int64_t>::min(), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(badgeLabel(c.count), c.label);
        EXPECT_EQ(badgeDescription(c.count), c.description);
    }
}

// Channels are unpacked to 0..255 integers so they can be compared with tolerances.
struct Pixel {
    int a, r, g, b;
};

// The ARGB32 pixel at (x, y) starts y strides and x four-byte steps into the data. Reading it as
// one 32-bit word puts alpha in the top byte, whatever the byte order.
Pixel pixelAt(const Cairo::RefPtr<Cairo::ImageSurface>& s, int x, int y) {
    const unsigned char* p = s->get_data() + y * s->get_stride() + x * 4;
    const std::uint32_t argb = *reinterpret_cast<const std::uint32_t*>(p);  // native-endian ARGB32
    return {int(argb >> 24), int((argb >> 16) & 0xff), int((argb >> 8) & 0xff), int(argb & 0xff)};
}

TEST(BadgeIcon, NothingForZeroOrLess) {
    EXPECT_FALSE(renderBadgeIcon(0));
    EXPECT_FALSE(renderBadgeIcon(-5));
}

TEST(BadgeIcon, RedDiscWithWhiteLabelOnTransparentCorners) {
    // Counts cover one and two digits, the capped label, and a count past 32 bits.
    for (std::int64_t count : std::initializer_list<std::int64_t>{1, 7, 42, 99, 100, 150, 100000, 3'000'000'000}) {
        SCOPED_TRACE(count);
        auto icon = renderBadgeIcon(count);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->get_width(), 16);
        EXPECT_EQ(icon->get_height(), 16);
        // The corners lie outside the round disc, so they must stay fully transparent.
        for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) EXPECT_EQ(pixelAt(icon, x, y).a, 0);

        // The disc's rim is opaque red, away from the label.
        Pixel rim = pixelAt(icon, 8, 1);
        // Red near (220, 38, 38) is expected at the top of the middle column, above where the
        // label is drawn.
        EXPECT_EQ(rim.a, 255);
        EXPECT_NEAR(rim.r, 220, 2);
        EXPECT_NEAR(rim.g, 38, 2);
        EXPECT_NEAR(rim.b, 38, 2);

        int whitePixels = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                Pixel p = pixelAt(icon, x, y);
                // High green and blue separate white from the disc, whose green and blue are near
                // 38.
                if (p.a == 255 && p.g > 200 && p.b > 200) ++whitePixels;  // white, not the red disc
            }
        }
        EXPECT_GT(whitePixels, 2) << "the label is drawn in white";
    }
}

}  // namespace
}  // namespace zephra::host
