// The custom frame by system build: the runner starts this suite once as Windows 10 and
// once as Windows 11 (ZEPHRA_EXPECTED_WINDOWS_BUILD), so each branch runs for real.
#include <cstdlib>

#include "host/win32/os_build.h"
#include "host_fixture.h"

namespace zephra::host::win32::testing {
namespace {

using channel::MethodResult;

std::optional<std::uint32_t> expectedBuild() {
    const char* text = std::getenv("ZEPHRA_EXPECTED_WINDOWS_BUILD");
    if (!text) return std::nullopt;
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
}

bool customFrameExpected() { return SystemBuildNumber().value_or(0) >= 22000; }

TEST(SystemBuild, IsTheOneTheRunnerConfigured) {
    const auto expected = expectedBuild();
    if (!expected) GTEST_SKIP() << "not started by the Wine runner";
    EXPECT_EQ(SystemBuildNumber(), expected);
}

TEST_F(HostWindowTest, CustomFrameIsActiveFromBuild22000AndTurnsTheCaptionIntoClientArea) {
    startHost();
    const auto reply = call("zephra/window", "customFrameActive");
    ASSERT_TRUE(reply.value.isBool());
    EXPECT_EQ(reply.value.asBool(), customFrameExpected());

    RECT windowRect{}, clientRect{};
    GetWindowRect(hwnd(), &windowRect);
    GetClientRect(hwnd(), &clientRect);
    POINT clientOrigin{0, 0};
    ClientToScreen(hwnd(), &clientOrigin);
    const int band = clientOrigin.y - windowRect.top;
    const int caption = GetSystemMetricsForDpi(SM_CYCAPTION, GetDpiForWindow(hwnd()));
    if (customFrameExpected()) {
        EXPECT_LT(band, caption) << "the caption band belongs to the view";
        EXPECT_FALSE(shellRecord.frameExtensions.empty());
        for (HRESULT result : shellRecord.frameExtensions) EXPECT_TRUE(SUCCEEDED(result));
    } else {
        EXPECT_GE(band, caption) << "the standard caption stays";
        EXPECT_TRUE(shellRecord.frameExtensions.empty());
    }
    // The view covers the whole client area.
    RECT viewRect{};
    GetClientRect(engine_->viewWindow(), &viewRect);
    EXPECT_EQ(viewRect.right, clientRect.right);
    EXPECT_EQ(viewRect.bottom, clientRect.bottom);
}

TEST_F(HostWindowTest, WindowStateChangedOnlyWithTheCustomFrameAndNeverForMinimising) {
    startHost();
    // The host sends the event while the window changes size, on the channel's one queue:
    // the answer to a question asked after the change comes after it, so it is the point
    // at which a missing event is missing for good.
    events().clear();
    call("zephra/window", "maximizeRestore");
    ASSERT_TRUE(pumpUntil([this] { return IsZoomed(hwnd()) != FALSE; }));
    EXPECT_TRUE(call("zephra/window", "isMaximized").value.asBool());
    const auto afterMaximize = events();

    events().clear();
    call("zephra/window", "maximizeRestore");
    ASSERT_TRUE(pumpUntil([this] { return !IsZoomed(hwnd()); }));
    EXPECT_FALSE(call("zephra/window", "isMaximized").value.asBool());
    const auto afterRestore = events();

    events().clear();
    call("zephra/window", "minimize");
    ASSERT_TRUE(pumpUntil([this] { return IsIconic(hwnd()) != FALSE; }));
    EXPECT_FALSE(call("zephra/window", "isMaximized").value.asBool());
    const auto afterMinimize = events();

    if (customFrameExpected()) {
        ASSERT_FALSE(afterMaximize.empty());
        EXPECT_EQ(afterMaximize.back(), "windowStateChanged true");
        ASSERT_FALSE(afterRestore.empty());
        EXPECT_EQ(afterRestore.back(), "windowStateChanged false");
    } else {
        EXPECT_TRUE(afterMaximize.empty());
        EXPECT_TRUE(afterRestore.empty());
    }
    EXPECT_TRUE(afterMinimize.empty());
}

TEST_F(HostWindowTest, UnknownWindowMethodsAreNotImplemented) {
    startHost();
    EXPECT_EQ(call("zephra/window", "setTitle", "x").kind, MethodResult::Kind::notImplemented);
}

}  // namespace
}  // namespace zephra::host::win32::testing
