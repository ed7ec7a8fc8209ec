/*
 * Checks that only a setting value of 0 means a dark taskbar, and that any other value or a
 * missing one means light.
 */
#include "host/core/system_theme_mode.h"

#include <gtest/gtest.h>

namespace {

using zephra::host::taskbarThemeMode;

TEST(TaskbarThemeMode, DarkOnlyWhenTheSettingReadsZero) {
    EXPECT_EQ(taskbarThemeMode(0u), "dark");
    EXPECT_EQ(taskbarThemeMode(1u), "light");
    EXPECT_EQ(taskbarThemeMode(0xFFFFFFFFu), "light");
    EXPECT_EQ(taskbarThemeMode(std::nullopt), "light");  // missing value or unreadable key
}

}  // namespace
