// The tray icon of the real program as a desktop's tray shows it: registration, the menu and
// its actions, clicks, the unread overlay, and what closing the window means with and
// without a tray on the desktop.
#include <X11/keysym.h>
#include <dirent.h>
#include <signal.h>

#include <fstream>
#include <set>

#include "tests/e2e/program_fixture.h"
#include "tests/support/desktop_windows.h"
#include "tests/support/fake_status_notifier_watcher.h"
#include "tests/support/fake_tray_host.h"
#include "tests/support/program_window.h"

namespace zephra::testing {
namespace {

constexpr const char* windowTitle = "Zephra AI";
// The client knows its icon is shown (and closing only hides) once it says so.
constexpr const char* registeredLine = "[tray] the icon is in the desktop's tray";

// Processes whose parent is `parent`: the client's web, network and helper processes.
std::set<pid_t> childrenOf(pid_t parent) {
    std::set<pid_t> children;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent && state != 'Z') {
            children.insert(pid);
        }
    }
    if (proc) closedir(proc);
    return children;
}

bool gone(pid_t pid) { return kill(pid, 0) != 0; }

struct TrayTest : ProgramTest {
    FakeStatusNotifierWatcher watcher;
    std::unique_ptr<DesktopWindows> desktop = DesktopWindows::open();

    std::unique_ptr<FakeTrayHost> startWithTray() {
        EXPECT_TRUE(watcher.start());
        seedBaseUrl(base());
        startClient();
        EXPECT_TRUE(awaitLog("[wv] loadStop: "));
        if (!watcher.waitForItems(1) || !awaitLog(registeredLine)) return nullptr;
        return std::make_unique<FakeTrayHost>(watcher.items().front());
    }

    bool awaitWindowViewable(bool viewable) {
        return viewable ? desktop->awaitShown(windowTitle) : desktop->awaitHidden(windowTitle);
    }
    void closeWindow() {
        ASSERT_TRUE(desktop->requestClose(windowTitle));
    }
    int entryId(FakeTrayHost& tray, const std::string& label) {
        auto layout = tray.menuLayout();
        if (!layout) return -1;
        for (const auto& entry : layout->entries) {
            if (entry.label == label) return entry.id;
        }
        return -1;
    }
};

TEST_F(TrayTest, IconCarriesTheMenuOfTheProgram) {
    auto tray = startWithTray();
    ASSERT_TRUE(tray && tray->connected());
    EXPECT_EQ(tray->stringProperty("Title"), "Zephra AI");
    EXPECT_EQ(tray->stringProperty("Status"), "Active");
    EXPECT_EQ(tray->boolProperty("ItemIsMenu"), false);
    EXPECT_FALSE(tray->pixmapProperty("IconPixmap").empty());

    auto layout = tray->menuLayout();
    ASSERT_TRUE(layout);
    std::vector<std::string> labels;
    for (const auto& entry : layout->entries) labels.push_back(entry.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Show Zephra AI", "Install Zephra MCP\xE2\x80\xA6", "Server Base URL\xE2\x80\xA6",
                                                "Quit Zephra AI"}));
}

TEST_F(TrayTest, ClosingHidesAndTheIconOrItsShowEntryBringsTheWindowBack) {
    auto tray = startWithTray();
    ASSERT_TRUE(tray && tray->connected());
    ASSERT_TRUE(awaitWindowViewable(true));

    closeWindow();
    ASSERT_TRUE(awaitWindowViewable(false));
    EXPECT_TRUE(client->running());
    EXPECT_TRUE(tray->activate());
    EXPECT_TRUE(awaitWindowViewable(true));

    closeWindow();
    ASSERT_TRUE(awaitWindowViewable(false));
    EXPECT_TRUE(tray->secondaryActivate());
    EXPECT_TRUE(awaitWindowViewable(true));

    closeWindow();
    ASSERT_TRUE(awaitWindowViewable(false));
    EXPECT_TRUE(tray->clicked(entryId(*tray, "Show Zephra AI")));
    EXPECT_TRUE(awaitWindowViewable(true));
}

TEST_F(TrayTest, QuitFromTheMenuEndsTheProgramAndItsWebProcesses) {
    auto tray = startWithTray();
    ASSERT_TRUE(tray && tray->connected());
    const auto helpers = childrenOf(client->pid());
    EXPECT_FALSE(helpers.empty()) << "the web view runs in processes of its own";

    EXPECT_TRUE(tray->clicked(entryId(*tray, "Quit Zephra AI")));
    EXPECT_EQ(client->waitForExit(), 0);
    EXPECT_TRUE(ChildProcess::pumpUntil([&] {
        for (pid_t pid : helpers) {
            if (!gone(pid)) return false;
        }
        return true;
    })) << "a web process outlived the program";
}

TEST_F(TrayTest, CtrlQQuitsEvenWhileATrayCouldKeepItRunning) {
    auto tray = startWithTray();
    ASSERT_TRUE(tray && tray->connected());
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    window.pressKeys({XK_Control_L}, XK_q);
    EXPECT_EQ(client->waitForExit(), 0);
}

TEST_F(TrayTest, WithoutATrayClosingQuitsAndWithOneItHidesAgain) {
    seedBaseUrl(base());
    startClient();
    ASSERT_TRUE(awaitLog("[tray] no StatusNotifierWatcher"));
    ASSERT_TRUE(awaitWindowViewable(true));

    // A tray that starts later takes the icon; from then on closing only hides.
    ASSERT_TRUE(watcher.start());
    ASSERT_TRUE(watcher.waitForItems(1));
    ASSERT_TRUE(awaitLog(registeredLine));
    closeWindow();
    ASSERT_TRUE(awaitWindowViewable(false));
    EXPECT_TRUE(client->running());

    // The tray goes away: nothing could bring a hidden window back, so closing quits.
    FakeTrayHost tray(watcher.items().front());
    watcher.stop();
    EXPECT_TRUE(tray.activate()) << tray.lastError();
    ASSERT_TRUE(awaitWindowViewable(true));
    closeWindow();
    EXPECT_EQ(client->waitForExit(), 0);
}

TEST_F(TrayTest, UnreadTotalShowsAsTheIconsOverlay) {
    ASSERT_TRUE(watcher.start());
    const std::string counting = playgroundPath({{"setBadge", R"([{"count":5}])"}});
    seedBaseUrl(baseVia(server, "/playground?open=" + uriEscape(counting)));
    startClient();
    ASSERT_TRUE(watcher.waitForItems(1));
    FakeTrayHost tray(watcher.items().front());
    ASSERT_TRUE(tray.connected());
    // The playground opens the counting page on a click, as a page may open a window only then.
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/playground?open="));
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    window.click(12, window.size().height / 2);  // the page margin, away from its buttons
    EXPECT_TRUE(ChildProcess::pumpUntil([&] { return !tray.pixmapProperty("OverlayIconPixmap").empty(); }));

    // Closing the counting tab (the active one) brings the total to 0.
    window.pressKeys({XK_Control_L}, XK_w);
    EXPECT_TRUE(ChildProcess::pumpUntil([&] { return tray.pixmapProperty("OverlayIconPixmap").empty(); }));
}

// While a tab uses the microphone the icon's tooltip says so; closing that tab takes it back.
TEST_F(TrayTest, TheTooltipSaysSoWhileATabUsesTheMicrophone) {
    ASSERT_TRUE(watcher.start());
    seedPreferences({{"zephra.server_base_url", baseVia(server, "/playground?open=" + uriEscape("/permissions?ask=microphone"))},
                     {"zephra.site_permissions", {{base(), {{"microphone", "allow"}}}}}});
    auto env = clientEnvironment();
    env["ZEPHRA_MOCK_CAPTURE_DEVICES"] = "1";  // the engine's stand-in microphone
    client = std::make_unique<ChildProcess>(std::vector<std::string>{ZEPHRA_BINARY}, env);
    ASSERT_TRUE(watcher.waitForItems(1));
    FakeTrayHost tray(watcher.items().front());
    ASSERT_TRUE(tray.connected());
    // The text under the program's name.
    const auto toolTip = [&tray]() -> std::string {
        auto value = tray.itemProperty("ToolTip");
        if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE("(sa(iiay)ss)"))) return "(none)";
        const gchar* text = nullptr;
        g_variant_get_child(value.get(), 3, "&s", &text);
        return text;
    };
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/playground?open="));
    EXPECT_EQ(toolTip(), "");

    // The playground opens the asking page in a new tab on a click.
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    window.click(12, window.size().height / 2);  // the page margin, away from its buttons
    ASSERT_TRUE(awaitLog("[permissions] tab-1 captures: microphone"));
    EXPECT_TRUE(ChildProcess::pumpUntil([&] { return toolTip() == "Using your microphone"; })) << toolTip();

    window.pressKeys({XK_Control_L}, XK_w);
    EXPECT_TRUE(ChildProcess::pumpUntil([&] { return toolTip().empty(); })) << toolTip();
}

}  // namespace
}  // namespace zephra::testing
