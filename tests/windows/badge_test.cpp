// The badge icon read back pixel by pixel, and the overlay calls it leads to.
#include "host/win32/badge_icon.h"
#include "host_fixture.h"

namespace zephra::host::win32::testing {
namespace {

using channel::MethodResult;
using channel::ValueMap;

// Row-major pixels of a badgeIconPixels-square bitmap; `at` masks off the top (alpha) byte,
// leaving 0x00RRGGBB.
struct Pixels {
    std::vector<std::uint32_t> bgra;  // top-down rows of 16
    std::uint32_t at(int x, int y) const { return bgra[static_cast<std::size_t>(y * badgeIconPixels + x)] & 0x00FFFFFF; }
};

// The negative height requests a top-down DIB, so row 0 is the top of the icon, and the 32-bit
// BI_RGB format gives one uint32 per pixel. GetDIBits must report every row copied. The screen DC
// is borrowed only for the conversion and released.
Pixels readBitmap(HBITMAP bitmap) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = badgeIconPixels;
    info.bmiHeader.biHeight = -badgeIconPixels;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    Pixels pixels{std::vector<std::uint32_t>(badgeIconPixels * badgeIconPixels)};
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, badgeIconPixels, pixels.bgra.data(), &info, DIB_RGB_COLORS), badgeIconPixels);
    ReleaseDC(nullptr, screen);
    return pixels;
}

constexpr std::uint32_t black = 0x000000, white = 0xFFFFFF;
constexpr std::uint32_t red = (220u << 16) | (38u << 8) | 38u;  // as 0x00RRGGBB from BGRA memory

TEST(BadgeIcon, IsARedDiscWithAWhiteLabelOpaqueOnlyInsideTheDisc) {
    // Counts cover one digit, two digits, both sides of the 99/100 cap, and a large value.
    for (int count : {1, 7, 99, 100, 150000}) {
        SCOPED_TRACE(count);
        HICON icon = RenderBadgeIcon(count);
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        EXPECT_TRUE(info.fIcon);
        BITMAP colorBitmap{};
        GetObjectW(info.hbmColor, sizeof colorBitmap, &colorBitmap);
        EXPECT_EQ(colorBitmap.bmWidth, badgeIconPixels);
        EXPECT_EQ(colorBitmap.bmHeight, badgeIconPixels);

        const Pixels color = readBitmap(info.hbmColor);
        // The mask is read through the same 32-bit conversion: white marks transparent pixels and
        // black marks opaque ones.
        const Pixels mask = readBitmap(info.hbmMask);
        // Corners lie outside the disc: black and transparent (mask white).
        for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) {
            EXPECT_EQ(color.at(x, y), black) << x << "," << y;
            EXPECT_EQ(mask.at(x, y), white) << x << "," << y;
        }
        // The disc's rim above the label: red and opaque.
        EXPECT_EQ(color.at(8, 1), red);
        EXPECT_EQ(mask.at(8, 1), black);
        EXPECT_EQ(mask.at(8, 8), black);
        // Counts pixels close to white rather than exactly white, so any light label pixel counts.
        int whiteish = 0;
        for (std::uint32_t p : color.bgra) {
            const auto r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r > 200 && g > 150 && b > 150) ++whiteish;
        }
        EXPECT_GT(whiteish, 0) << "the label is drawn in white";
        // GetIconInfo hands back copies of both bitmaps, which the caller must delete along with
        // the icon.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST(BadgeIcon, CappedLabelDiffersFromTwoDigits) {
    auto pixelsOf = [](int count) {
        HICON icon = RenderBadgeIcon(count);
        ICONINFO info{};
        GetIconInfo(icon, &info);
        auto pixels = readBitmap(info.hbmColor).bgra;
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
        return pixels;
    };
    EXPECT_NE(pixelsOf(99), pixelsOf(100));
    // Every count above 99 must render the same capped label, so 100 and 5000 give identical
    // pixels while 99 differs.
    EXPECT_EQ(pixelsOf(100), pixelsOf(5000)) << "everything above 99 reads 99+";
}

// Zero and negative counts give no icon at all.
TEST(BadgeIcon, NoIconForZeroOrLess) {
    EXPECT_EQ(RenderBadgeIcon(0), nullptr);
    EXPECT_EQ(RenderBadgeIcon(-5), nullptr);
}

// Every setBadge replies success, even for bad input. A repeated count is drawn and set again. A
// count beyond 32 bits is shown whole. Zero, negative, a string count, a missing key and a non-map
// argument all clear the overlay with an empty description.
TEST_F(HostWindowTest, SetBadgeSetsTheOverlayWithItsDescriptionAndClearsIt) {
    startHost();
    struct Step {
        channel::Value argument;
        bool icon;
        const wchar_t* description;
    };
    const Step steps[] = {
        {ValueMap{{"count", 150}}, true, L"150 unread"},
        {ValueMap{{"count", 150}}, true, L"150 unread"},  // drawn and set again
        {ValueMap{{"count", std::int64_t{3'000'000'000}}}, true, L"3000000000 unread"},  // beyond 32 bits, whole
        {ValueMap{{"count", 0}}, false, L""},
        {ValueMap{{"count", -5}}, false, L""},
        {ValueMap{{"count", "3"}}, false, L""},
        {ValueMap{}, false, L""},
        {channel::Value("7"), false, L""},
    };
    for (const auto& step : steps) {
        const auto reply = call("zephra/dock_badge", "setBadge", step.argument);
        EXPECT_EQ(reply.kind, MethodResult::Kind::success);
    }
    // One overlay call per step, clears included; fewer means the taskbar interface was never
    // obtained.
    ASSERT_EQ(shellRecord.overlays.size(), std::size(steps)) << "the taskbar list could not be created";
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shellRecord.overlays[i].hasIcon, steps[i].icon);
        EXPECT_EQ(shellRecord.overlays[i].description, steps[i].description);
        EXPECT_TRUE(SUCCEEDED(shellRecord.overlays[i].result));
    }
}

// The overlay is set while the window is hidden, and showing the window again does not record a
// second call.
TEST_F(HostWindowTest, SetBadgeWhileHiddenStillReachesTheShell) {
    startHost();
    call("zephra/window", "hide");
    call("zephra/dock_badge", "setBadge", ValueMap{{"count", 3}});
    ASSERT_EQ(shellRecord.overlays.size(), 1u);
    EXPECT_EQ(shellRecord.overlays[0].description, L"3 unread");
    call("zephra/window", "show");
    EXPECT_EQ(shellRecord.overlays.size(), 1u) << "showing the window does not repeat the overlay";
}

}  // namespace
}  // namespace zephra::host::win32::testing
