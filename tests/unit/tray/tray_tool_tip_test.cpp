// The tray icon's tooltip from what the tabs capture together and whether notifications are
// held back.
#include "app/tray/tray_tool_tip.h"

#include <gtest/gtest.h>

#include "app/tabs/tabs_controller.h"
#include "tests/support/manual_scheduler.h"

namespace zephra::app {
namespace {

using plugins::web_view::CaptureActivity;
using plugins::web_view::CaptureState;

struct ToolTipIcon : plugins::tray::TrayIcon {
    std::string toolTip;
    void setIcon(const std::string&, plugins::tray::Done done) override { done(std::nullopt); }
    void setContextMenu(const std::vector<plugins::tray::MenuItem>&, MenuDone done) override { done({}, std::nullopt); }
    void popUpContextMenu(plugins::tray::Done done) override { done(std::nullopt); }
    void setListener(std::function<void(const plugins::tray::TrayEvent&)>) override {}
    bool registered() const override { return true; }
    void setToolTip(const std::string& text) override { toolTip = text; }
};

TEST(TrayToolTip, SaysWhatTheTabsCaptureBeforeHeldBackNotifications) {
    constexpr auto none = CaptureActivity::none, active = CaptureActivity::active, muted = CaptureActivity::muted;
    TabsController tabs([] { return std::string("https://h.test/"); });
    tabs.addTab();  // tab-0 and tab-1
    UserPreferences preferences(nullptr);
    ToolTipIcon icon;
    testing::ManualScheduler scheduler;
    TrayToolTip toolTip(preferences, icon, scheduler);
    struct Case {
        const char* what;
        CaptureState first, second;
        bool notificationsOn;
        std::string shown;
    } cases[] = {
        {"nothing", {}, {}, true, ""},
        {"one tab's microphone", {active, none, none}, {}, true, "Using your microphone"},
        {"muted in one tab, live in the other", {muted, none, none}, {active, none, none}, true, "Using your microphone"},
        {"muted everywhere", {muted, none, none}, {}, true, "Your microphone is muted"},
        {"a device in each tab", {active, none, none}, {none, none, active}, true, "Using your microphone and screen"},
        {"capturing while notifications are off", {none, active, none}, {}, false, "Using your camera\nNotifications are off"},
        {"the capture ended", {}, {}, false, "Notifications are off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        preferences.set(prefs::showNotifications, c.notificationsOn);
        tabs.setCapture("tab-0", c.first);
        tabs.setCapture("tab-1", c.second);
        toolTip.setCapture(tabs.captureOfAnyTab());
        EXPECT_EQ(icon.toolTip, c.shown);
    }
}

}  // namespace
}  // namespace zephra::app
