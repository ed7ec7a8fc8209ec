// Title-bar colours from the page theme, dark mode from the system's app setting, and the
// taskbar theme from the registry.
#include "host_fixture.h"
#include "host/win32/shell_calls.h"
#include "host/win32/theme_registry.h"

namespace zephra::host::win32::testing {
namespace {

using channel::MethodResult;
using channel::Value;
using channel::ValueMap;

TEST_F(HostWindowTest, SetThemeWritesDarkModeCaptionAndTextColourInThatOrder) {
    struct Case {
        const char* name;
        Value argument;
        DWORD dark, caption, text;  // COLORREF 0x00BBGGRR
    };
    const Case cases[] = {
        {"dark, no background", ValueMap{{"mode", "dark"}}, 1, RGB(27, 30, 36), RGB(240, 240, 240)},
        {"light, no background", ValueMap{{"mode", "light"}}, 0, RGB(248, 250, 252), RGB(20, 20, 20)},
        {"dark, hex background", ValueMap{{"mode", "dark"}, {"background", "  #1e293b "}}, 1, RGB(30, 41, 59), RGB(240, 240, 240)},
        {"light, rgba background", ValueMap{{"mode", "light"}, {"background", "rgba(10, 20, 30, 0.5)"}}, 0, RGB(10, 20, 30), RGB(20, 20, 20)},
        {"unreadable background keeps the default", ValueMap{{"mode", "dark"}, {"background", "rgb(10.5, 20, 30)"}}, 1, RGB(27, 30, 36),
         RGB(240, 240, 240)},
    };
    startHost();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so each one sees only the writes its own call made.
        shellRecord = {};
        const auto result = call("com.hollin.zephra/theme", "setTheme", c.argument);
        EXPECT_EQ(result.kind, MethodResult::Kind::success);
        EXPECT_TRUE(result.value.isNull());
        // Exactly three writes, checked in order: dark flag, then caption, then text colour.
        ASSERT_EQ(shellRecord.attributes.size(), 3u);
        EXPECT_EQ(shellRecord.attributes[0].attribute, dwmImmersiveDarkMode);
        EXPECT_EQ(shellRecord.attributes[0].value, c.dark);
        EXPECT_EQ(shellRecord.attributes[1].attribute, dwmCaptionColor);
        EXPECT_EQ(shellRecord.attributes[1].value, c.caption);
        EXPECT_EQ(shellRecord.attributes[2].attribute, dwmTextColor);
        EXPECT_EQ(shellRecord.attributes[2].value, c.text);
        for (const auto& attribute : shellRecord.attributes) EXPECT_TRUE(SUCCEEDED(attribute.result)) << attribute.attribute;
    }
}

TEST_F(HostWindowTest, RefusedThemesChangeNoAttribute) {
    startHost();
    shellRecord = {};
    // The mode is compared case-sensitively, so "Dark" is refused.
    const auto badMode = call("com.hollin.zephra/theme", "setTheme", ValueMap{{"mode", "Dark"}});
    EXPECT_EQ(badMode.kind, MethodResult::Kind::error);
    EXPECT_EQ(badMode.error.code, "bad_mode");
    // An argument that is not a map is refused before any mode is read.
    const auto badArgs = call("com.hollin.zephra/theme", "setTheme", Value("dark"));
    EXPECT_EQ(badArgs.kind, MethodResult::Kind::error);
    EXPECT_EQ(badArgs.error.code, "bad_args");
    EXPECT_TRUE(shellRecord.attributes.empty());
}

// At creation and at each colorization change the dark flag follows "AppsUseLightTheme";
// the page's caption colours stay.
TEST_F(HostWindowTest, SystemDarkModeFollowsTheAppsSetting) {
    // Set before the host starts, because creation reads the setting: 0 means apps use dark, so
    // the first write is a dark flag of 1.
    setPersonalizeValue(appsUseLightThemeValue, 0);
    startHost();
    ASSERT_FALSE(shellRecord.attributes.empty());
    EXPECT_EQ(shellRecord.attributes.front().attribute, dwmImmersiveDarkMode);
    EXPECT_EQ(shellRecord.attributes.front().value, 1u) << "at creation";

    // Page colours are set first, so a colorization change can be seen to leave them alone.
    call("com.hollin.zephra/theme", "setTheme", ValueMap{{"mode", "dark"}});
    struct Case {
        std::optional<DWORD> appsUseLight;
        std::optional<DWORD> expectedDark;  // nothing: no attribute written
    };
    // A missing value writes no attribute at all, rather than falling back to light.
    for (const Case& c : {Case{1, 0}, Case{0, 1}, Case{std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.appsUseLight ? std::to_string(*c.appsUseLight) : "missing");
        setPersonalizeValue(appsUseLightThemeValue, c.appsUseLight);
        shellRecord = {};
        SendMessageW(hwnd(), 0x0320 /* DWM colorization colour changed */, 0, 0);
        if (!c.expectedDark) {
            EXPECT_TRUE(shellRecord.attributes.empty());
            continue;
        }
        ASSERT_EQ(shellRecord.attributes.size(), 1u) << "only the dark flag; the caption colours stay";
        EXPECT_EQ(shellRecord.attributes[0].attribute, dwmImmersiveDarkMode);
        EXPECT_EQ(shellRecord.attributes[0].value, *c.expectedDark);
    }
}

TEST_F(HostWindowTest, TaskbarThemeIsReadFreshFromTheSystemSetting) {
    startHost();
    struct Case {
        std::optional<DWORD> systemUsesLight;
        const char* mode;
    };
    // Unlike the dark flag, a missing system value reads as light.
    for (const Case& c : {Case{0, "dark"}, Case{1, "light"}, Case{std::nullopt, "light"}}) {
        SCOPED_TRACE(c.mode);
        setPersonalizeValue(systemUsesLightThemeValue, c.systemUsesLight);
        // The reply follows the value written just before, so the setting is read on each call and
        // not cached.
        const auto reply = call("zephra/system_theme", "getTaskbarTheme");
        ASSERT_TRUE(reply.value.isString());
        EXPECT_EQ(reply.value.asString(), c.mode);

        events().clear();
        shellRecord = {};
        SendMessageW(hwnd(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
        // The event arrives only once messages are pumped, so it is waited for rather than checked
        // at once.
        ASSERT_TRUE(pumpUntil([this] { return !events().empty(); }));
        EXPECT_EQ(events(), (std::vector<std::string>{std::string("taskbarThemeChanged {\"mode\": \"") + c.mode + "\"}"}));
        EXPECT_TRUE(shellRecord.attributes.empty()) << "the taskbar theme leaves the title bar alone";
    }
}

TEST_F(HostWindowTest, OtherSettingChangesSendNothing) {
    startHost();
    events().clear();
    // A different setting name in lParam and a change that carries only wParam should both stay
    // silent.
    SendMessageW(hwnd(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Policy"));
    SendMessageW(hwnd(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    // 200 ms of pumping gives any wrongly sent event time to arrive before the list is checked.
    pumpFor(200);
    EXPECT_TRUE(events().empty());
}

}  // namespace
}  // namespace zephra::host::win32::testing
