// The window's position and size scale with the monitor's DPI, truncated toward zero. The
// runner starts this once more with the system at 120 DPI (ZEPHRA_EXPECTED_DPI).
#include <cstdlib>

#include "host_fixture.h"

namespace zephra::host::win32::testing {
namespace {

TEST_F(HostWindowTest, OriginAndSizeScaleWithTheMonitorDpi) {
    const char* expected = std::getenv("ZEPHRA_EXPECTED_DPI");
    const double dpi = expected ? std::strtod(expected, nullptr) : 96.0;
    ASSERT_EQ(EngineDpiForMonitor(MonitorFromPoint({10, 10}, MONITOR_DEFAULTTONEAREST)), static_cast<UINT>(dpi));
    startHost();
    RECT frame{};
    GetWindowRect(hwnd(), &frame);
    const double scale = dpi / 96.0;
    EXPECT_EQ(frame.left, static_cast<int>(10 * scale));
    EXPECT_EQ(frame.top, static_cast<int>(10 * scale));
    EXPECT_EQ(frame.right - frame.left, static_cast<int>(1280 * scale));
    EXPECT_EQ(frame.bottom - frame.top, static_cast<int>(720 * scale));
}

}  // namespace
}  // namespace zephra::host::win32::testing
