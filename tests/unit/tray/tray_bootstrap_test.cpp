#include "app/tray/tray_bootstrap.h"

#include <gtest/gtest.h>

#include "channel/engine_context.h"
#include "tests/support/captured_log.h"
#include "tests/support/scripted_host_channel.h"

namespace zephra::app {
namespace {

using channel::Value;
using channel::ValueMap;
using plugins::tray::TrayEvent;
using testing::HostReply;
using testing::ScriptedHostChannel;

// The platform's tray as the application sees it, failing where a test says so.
struct FakeTrayIcon : plugins::tray::TrayIcon {
    std::vector<std::string> calls;
    std::string icon;
    std::vector<plugins::tray::MenuItem> menu;
    std::function<void(const TrayEvent&)> listener;
    bool failIcon = false;
    bool failMenu = false;
    std::int32_t nextId = 40;

    void setIcon(const std::string& assetName, plugins::tray::Done done) override {
        calls.push_back("setIcon " + assetName);
        if (failIcon) return done("no icon files for " + assetName);
        icon = assetName;
        done(std::nullopt);
    }
    void setContextMenu(const std::vector<plugins::tray::MenuItem>& items, MenuDone done) override {
        calls.push_back("setContextMenu");
        if (failMenu) return done({}, "the menu could not be exported");
        menu = items;
        std::vector<std::int32_t> ids;
        for (std::size_t i = 0; i < items.size(); ++i) ids.push_back(nextId++);
        done(ids, std::nullopt);
    }
    void popUpContextMenu(plugins::tray::Done done) override {
        calls.push_back("popUpContextMenu");
        done(std::nullopt);
    }
    bool registered() const override { return true; }
    void setListener(std::function<void(const TrayEvent&)> l) override {
        calls.push_back("setListener");
        listener = std::move(l);
    }
};

struct TrayBootstrapTest : ::testing::Test {
    testing::CapturedLog log;
    ScriptedHostChannel windowHost{windowChannelName};
    // Both channels share the window host's messenger link, as in the program.
    channel::MethodChannel themeHost{windowHost.link.hostEnd(), systemThemeChannelName};
    NativeWindowController window{windowHost.link.appEnd()};
    SystemThemeChannel taskbarTheme{windowHost.link.appEnd()};
    std::vector<std::string> actions;
    TrayService service{window, action("settings"), action("mcp")};
    FakeTrayIcon icon;

    void SetUp() override {
        windowHost.answer(HostReply::noValue);
        taskbarTheme.listen();
    }

    TrayService::Action action(std::string name) {
        return [this, name]() -> Task<void> {
            actions.push_back(name);
            co_return;
        };
    }

    void taskbarIs(const char* mode) {
        themeHost.setHandler([mode](const channel::MethodCall&, channel::MethodResponder& r) { r.success(Value(mode)); });
    }
    void themeChanges(const char* mode) {
        themeHost.sendEvent("taskbarThemeChanged", Value(ValueMap{{"mode", Value(mode)}}));
        windowHost.loop.runAll();
    }
    void initialize(TrayBootstrap& bootstrap) {
        auto task = bootstrap.initialize();
        windowHost.loop.runAll();
        ASSERT_TRUE(task.done());
        task.result();
    }
    void click(TrayEvent event) {
        icon.listener(event);
        windowHost.loop.runAll();
    }
};

TEST_F(TrayBootstrapTest, PicksTheIconForThePanelThenInstallsTheMenu) {
    for (const char* mode : {"dark", "light"}) {
        SCOPED_TRACE(mode);
        icon = FakeTrayIcon{};
        taskbarIs(mode);
        TrayBootstrap bootstrap(service, taskbarTheme, &icon);
        initialize(bootstrap);
        EXPECT_EQ(icon.calls, (std::vector<std::string>{"setListener", std::string("setIcon assets/tray_icon_") + mode + ".ico",
                                                        "setContextMenu"}));
        ASSERT_EQ(icon.menu.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(icon.menu[i].key, service.menuFor()[i].key);
            EXPECT_EQ(icon.menu[i].label, service.menuFor()[i].label);
            EXPECT_TRUE(icon.menu[i].enabled);
        }
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(TrayBootstrapTest, IconFollowsThePanelTheme) {
    taskbarIs("dark");
    TrayBootstrap bootstrap(service, taskbarTheme, &icon);
    initialize(bootstrap);
    themeChanges("light");
    EXPECT_EQ(icon.icon, "assets/tray_icon_light.ico");
    themeChanges("dark");
    EXPECT_EQ(icon.icon, "assets/tray_icon_dark.ico");
}

TEST_F(TrayBootstrapTest, AFailedReswapIsLoggedAndKeepsTheIcon) {
    taskbarIs("light");
    TrayBootstrap bootstrap(service, taskbarTheme, &icon);
    initialize(bootstrap);
    icon.failIcon = true;
    themeChanges("dark");
    EXPECT_EQ(icon.icon, "assets/tray_icon_light.ico");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("[tray] theme re-swap failed: no icon files for assets/tray_icon_dark.ico\n", 0), 0u)
        << log.lines[0];
}

TEST_F(TrayBootstrapTest, AFailingStepSkipsTheRestWithOneLine) {
    struct Case {
        const char* name;
        bool noFacility, failIcon, failMenu;
        std::vector<std::string> calls;
        const char* error;
    } cases[] = {
        {"no facility", true, false, false, {}, "this desktop offers no tray icon facility"},
        {"icon", false, true, false, {"setListener", "setIcon assets/tray_icon_light.ico"},
         "no icon files for assets/tray_icon_light.ico"},
        {"menu", false, false, true, {"setListener", "setIcon assets/tray_icon_light.ico", "setContextMenu"},
         "the menu could not be exported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        icon = FakeTrayIcon{};
        icon.failIcon = c.failIcon;
        icon.failMenu = c.failMenu;
        taskbarTheme.onChanged = nullptr;
        TrayBootstrap bootstrap(service, taskbarTheme, c.noFacility ? nullptr : &icon);
        initialize(bootstrap);
        EXPECT_EQ(icon.calls, c.calls);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].rfind(std::string("[tray] initialize failed: ") + c.error + "\n", 0), 0u) << log.lines[0];
        // A failure before the theme step leaves the icon without theme following.
        EXPECT_EQ(static_cast<bool>(taskbarTheme.onChanged), c.failMenu);
    }
}

TEST_F(TrayBootstrapTest, ClicksAndMenuChoicesRunTheirActions) {
    taskbarIs("light");
    TrayBootstrap bootstrap(service, taskbarTheme, &icon);
    initialize(bootstrap);

    click({TrayEvent::Kind::leftButtonDown, 0});
    EXPECT_EQ(windowHost.calls, (std::vector<std::string>{"show"}));

    icon.calls.clear();
    click({TrayEvent::Kind::rightButtonDown, 0});
    EXPECT_EQ(icon.calls, (std::vector<std::string>{"popUpContextMenu"}));

    // Ids 40..43 were given to show, mcp, settings, quit.
    windowHost.calls.clear();
    for (std::int32_t id : {41, 42, 99, 43}) click({TrayEvent::Kind::menuItemChosen, id});
    EXPECT_EQ(actions, (std::vector<std::string>{"mcp", "settings"}));
    EXPECT_EQ(windowHost.calls, (std::vector<std::string>{"quit"}));
}

}  // namespace
}  // namespace zephra::app
