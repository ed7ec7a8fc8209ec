// What the user's preferences do to the real program: closing with or without the tray,
// starting from the log-in entry in the tray, the tabs and the window size of last time,
// the proxy, do-not-disturb and the download folder. Each test writes the preferences file
// the Preferences window writes, then runs the program against the dev server.
#include <X11/Xatom.h>
#include <X11/keysym.h>

#include "tests/e2e/program_fixture.h"
#include "tests/support/fake_notification_server.h"
#include "tests/support/fake_status_notifier_watcher.h"
#include "tests/support/fake_tray_host.h"
#include "tests/support/loopback_proxy.h"
#include "tests/support/program_window.h"
#include "tests/support/x11_windows.h"

namespace zephra::testing {
namespace {

// The title every helper below uses to find the program's window on the X display.
constexpr const char* windowTitle = "Zephra AI";
// The program writes this line once its tray icon is registered with the watcher, so tests wait
// for it before they rely on the tray being there.
constexpr const char* registeredLine = "[tray] the icon is in the desktop's tray";

// The window states GTK asks the window manager for, as the X property holds them.
std::vector<std::string> netWmStates(Window window) {
    std::vector<std::string> states;
    // Opens its own display connection and closes it before returning. Without a display the list
    // comes back empty, so a maximised check then reads as not maximised.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return states;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for at most 64 atoms of the property, typed as atoms. If the window has no such
    // property, nothing is added and the list stays empty.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success && data) {
        // Xlib returns format-32 property data as an array of longs on the client side, which is
        // how Atom values are laid out.
        auto* atoms = reinterpret_cast<Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            // Xlib allocates each atom's name, so it is copied into the list before being freed.
            char* name = XGetAtomName(display, atoms[i]);
            states.emplace_back(name);
            XFree(name);
        }
        XFree(data);
    }
    XCloseDisplay(display);
    return states;
}

// The fixture's own display handle finds the program's window by title, watches whether it is
// mapped and sends it close requests, the way a window manager would.
struct PreferencesE2eTest : ProgramTest {
    X11Display display;

    // Where the program keeps its preferences inside the test profile. stored() reads it back
    // after a quit to see what the program saved.
    fs::path preferencesPath() const { return fs::path(profile.root()) / "config/zephra-ai/preferences.json"; }

    // The preferences file with the base URL and `values`.
    void seed(const std::string& baseUrl, Json values = Json::object()) {
        // The base URL is always written over whatever `values` holds, so a test that reseeds from
        // stored() keeps pointing at the same server.
        values["zephra.server_base_url"] = baseUrl;
        seedPreferences(std::move(values));
    }
    Json stored() {
        std::ifstream in(preferencesPath());
        // Parsing without exceptions turns a missing or broken file into a discarded value, so the
        // comparisons after it fail instead of the test crashing.
        return Json::parse(in, nullptr, false);
    }
    // Ctrl+Q in the window, as a user quits.
    ::testing::AssertionResult quitByKeyboard() {
        ProgramWindow window(windowTitle);
        if (!window.ok()) return ::testing::AssertionFailure() << "no window to quit from";
        window.pressKeys({XK_Control_L}, XK_q);
        // The exit code is optional. An exit without a code fails as "none", and any nonzero code
        // fails with its number.
        const auto code = client->waitForExit();
        if (code != 0) return ::testing::AssertionFailure() << "exit code " << (code ? std::to_string(*code) : "none");
        return ::testing::AssertionSuccess();
    }
    void closeWindow() {
        // A failed ASSERT here only returns from this helper, so the test goes on after a missing
        // window.
        auto window = display.findByTitle(windowTitle);
        ASSERT_TRUE(window);
        display.requestClose(*window);
    }
    int entryId(FakeTrayHost& tray, const std::string& label) {
        auto layout = tray.menuLayout();
        // With no menu layout the loop runs over an empty list. The first entry whose label
        // matches wins, and -1 means there was no such entry.
        for (const auto& entry : layout ? layout->entries : decltype(layout->entries){}) {
            if (entry.label == label) return entry.id;
        }
        return -1;
    }
};

TEST_F(PreferencesE2eTest, WithKeepRunningInTheTrayOffClosingQuitsAlthoughATrayIsThere) {
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    seed(base(), {{"zephra.window.keep_running_in_tray", false}});
    startClient();
    // Waiting for the registration first makes sure a tray really is present when the window
    // closes, so the exit comes from the preference and not from a missing tray.
    ASSERT_TRUE(awaitLog(registeredLine));
    ASSERT_TRUE(display.awaitViewable(windowTitle));
    closeWindow();
    EXPECT_EQ(client->waitForExit(), 0);
}

TEST_F(PreferencesE2eTest, StartedByTheLogInEntryInTheTrayItShowsNoWindowUntilTheTraysShow) {
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    seed(base(), {{"zephra.startup.start_in_tray", true}});
    // The entry's command as the Preferences window writes it (its own test reads it back).
    client = std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/env", "ZEPHRA_START_IN_TRAY=1", ZEPHRA_BINARY},
                                            clientEnvironment());
    // The home page and the tray item come first, so the window had its chance to show before the
    // test checks that it is absent or unmapped.
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/specs"));
    ASSERT_TRUE(watcher.waitForItems(1));
    ASSERT_TRUE(awaitLog(registeredLine));
    auto window = display.findByTitle(windowTitle);
    EXPECT_TRUE(!window || !display.isViewable(*window)) << "the window showed";

    // Clicking "Show Zephra AI" through the item's menu is the only path that may map the window.
    FakeTrayHost tray(watcher.items().front());
    ASSERT_TRUE(tray.connected());
    EXPECT_TRUE(tray.clicked(entryId(tray, "Show Zephra AI")));
    EXPECT_TRUE(display.awaitViewable(windowTitle));
}

TEST_F(PreferencesE2eTest, TheServerTabsComeBackInOrderWithTheActiveOneAndOtherSitesDoNot) {
    const std::string first = base() + "/console";
    const std::string second = base() + "/reading";
    // The dev server under another name is another origin.
    std::string elsewhere = base() + "/cookies";
    elsewhere.replace(elsewhere.find("127.0.0.1"), 9, "localhost");
    // Active index 2 points at `second` in the three seeded URLs. Once `elsewhere` is dropped,
    // `second` sits at index 1, which is what the stored list must say.
    seed(base(), {{"zephra.tabs.open", {{"urls", {first, elsewhere, second}}, {"active", 2}}}});
    startClient();
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + second));
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + first));
    EXPECT_FALSE(logHas(elsewhere));
    // The restored tabs take the place of the home tab, so /specs must never load.
    EXPECT_FALSE(logHas("[wv] loadStop: " + base() + "/specs")) << "a home tab opened besides the restored ones";
    ASSERT_TRUE(quitByKeyboard());
    EXPECT_EQ(stored()["zephra.tabs.open"], (Json{{"urls", {first, second}}, {"active", 1}}));

    // Again, from what the program kept itself.
    startClient();
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + second));
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + first));
    ASSERT_TRUE(quitByKeyboard());
    EXPECT_EQ(stored()["zephra.tabs.open"], (Json{{"urls", {first, second}}, {"active", 1}}));

    // Turned off: the home page only, and nothing is kept.
    auto values = stored();
    values["zephra.tabs.reopen"] = false;
    seed(base(), values);
    startClient();
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/specs"));
    EXPECT_FALSE(logHas(first));
    ASSERT_TRUE(quitByKeyboard());
    // With reopening off, quitting stores an empty URL list rather than the open tabs.
    EXPECT_EQ(stored()["zephra.tabs.open"]["urls"], Json::array());
}

TEST_F(PreferencesE2eTest, ADeepLinkAtStartWinsForTheActiveTab) {
    const std::string kept = base() + "/console";
    seed(base(), {{"zephra.tabs.open", {{"urls", {base() + "/reading", kept}}, {"active", 1}}}});
    // The deep link takes the place of the active tab (/console, index 1). /reading is still
    // restored, and the saved list shows /playground at index 1.
    startClient({"zephra://playground"});
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/playground"));
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/reading"));
    ASSERT_TRUE(quitByKeyboard());
    EXPECT_EQ(stored()["zephra.tabs.open"], (Json{{"urls", {base() + "/reading", base() + "/playground"}}, {"active", 1}}));
}

TEST_F(PreferencesE2eTest, TheWindowComesBackAtItsSavedSizeOrMaximised) {
    struct Case {
        const char* name;
        Json geometry;
        int width, height;  // 0: not checked
        bool maximized;
    } cases[] = {
        {"saved size", {{"width", 900}, {"height", 640}, {"maximized", false}}, 900, 640, false},
        {"larger than the screen: cut to fit", {{"width", 5000}, {"height", 4000}, {"maximized", false}}, 1600, 1000, false},
        {"maximised", {{"width", 900}, {"height", 640}, {"maximized", true}}, 0, 0, true},
        {"nonsense: the default size", {{"width", "wide"}, {"height", 640}, {"maximized", false}}, 1280, 720, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seed(base(), {{"zephra.window.geometry", c.geometry}});
        startClient();
        auto window = display.awaitViewable(windowTitle);
        ASSERT_TRUE(window);
        ProgramWindow program(windowTitle);
        // A width of 0 skips the size checks; the maximised case uses it because its size depends
        // on the screen.
        if (c.width) {
            EXPECT_EQ(program.size().width, c.width);
            EXPECT_EQ(program.size().height, c.height);
        }
        const auto states = netWmStates(*window);
        // Maximised counts as _NET_WM_STATE_MAXIMIZED_VERT appearing exactly once among the
        // window's states.
        EXPECT_EQ(std::count(states.begin(), states.end(), "_NET_WM_STATE_MAXIMIZED_VERT") == 1, c.maximized);
        ASSERT_TRUE(quitByKeyboard());
        // What quitting saved is what the next start opens with.
        const auto saved = stored()["zephra.window.geometry"];
        // The default is the opposite of the expected value, so a saved geometry without the key
        // fails.
        EXPECT_EQ(saved.value("maximized", !c.maximized), c.maximized) << saved.dump();
        if (c.width) {
            EXPECT_EQ(saved.value("width", 0), c.width) << saved.dump();
        }
    }
}

TEST_F(PreferencesE2eTest, AManualProxySeesThePagesRequestsAndNoProxyDoesNot) {
    LoopbackProxy proxy;
    // The ignore list is empty, so requests to the loopback dev server are not exempted and must
    // go through the proxy.
    seed(base(), {{"zephra.proxy.mode", "manual"}, {"zephra.proxy.http", proxy.address()}, {"zephra.proxy.ignore_hosts", Json::array()}});
    startClient();
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/specs"));
    auto asked = proxy.requests();
    EXPECT_NE(std::find(asked.begin(), asked.end(), base() + "/specs"), asked.end()) << "the proxy saw " << asked.size() << " requests";
    ASSERT_TRUE(quitByKeyboard());

    // Counted before the second run: with mode "none", the proxy must see no new request at all.
    const auto before = proxy.requests().size();
    auto values = stored();
    values["zephra.proxy.mode"] = "none";
    seed(base(), values);
    startClient();
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/specs"));
    EXPECT_EQ(proxy.requests().size(), before);
}

TEST_F(PreferencesE2eTest, DoNotDisturbKeepsNotificationsOffTheBusWhileTheBadgeGoesOn) {
    FakeNotificationServer daemon;
    ASSERT_TRUE(daemon.owned());
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    const Json notification = {{"title", "Spec 42 approved"}, {"body", "quietly"}};
    const std::string page = playgroundPath({{"showNotification", Json::array({notification}).dump()}, {"setBadge", R"([{"count":4}])"}});
    struct Case {
        const char* name;
        Json values;
        bool notified;
    } cases[] = {
        {"until turned off", {{"zephra.notifications.do_not_disturb_until", -1}}, false},
        {"notifications off", {{"zephra.notifications.show", false}}, false},
        {"a silence that has ended", {{"zephra.notifications.do_not_disturb_until", 1000}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The daemon lives across all the cases, so each case compares against its own starting
        // count.
        const auto shownBefore = daemon.notifications().size();
        // Clearing the results makes playgroundDone match this run's page and not an earlier
        // one's.
        server.results().clear();
        seed(baseVia(server, page), c.values);
        startClient();
        ASSERT_TRUE(awaitResult(server, playgroundDone));
        ASSERT_TRUE(watcher.waitForItems(1));
        // The newest item is this run's icon. The wait at the end of each case makes sure the
        // previous icon is gone.
        FakeTrayHost tray(watcher.items().back());
        // In every case, the badge reaches the tray as an overlay pixmap.
        EXPECT_TRUE(ChildProcess::pumpUntil([&] { return !tray.pixmapProperty("OverlayIconPixmap").empty(); }))
            << "the badge did not reach the tray";
        if (c.notified) {
            EXPECT_TRUE(ChildProcess::pumpUntil([&] { return daemon.notifications().size() > shownBefore; }));
        } else {
            // Checked right after the badge arrived, without waiting, so only a notification
            // posted by then would be caught.
            EXPECT_EQ(daemon.notifications().size(), shownBefore);
        }
        ASSERT_TRUE(quitByKeyboard());
        ASSERT_TRUE(ChildProcess::pumpUntil([&] { return watcher.items().empty(); })) << "the icon of the last run stayed";
    }
}

TEST_F(PreferencesE2eTest, TheNextDownloadGoesToTheChosenFolder) {
    // The folder name holds a space, so the path is used as given rather than split.
    const fs::path chosen = fs::path(profile.root()) / "chosen folder";
    fs::create_directories(chosen);
    seed(baseVia(server, "/downloads?file=report.pdf"), {{"zephra.downloads.folder", chosen.string()}});
    startClient();
    ASSERT_TRUE(awaitLog("[download] complete: " + (chosen / "report.pdf").string() + "\n"));
    EXPECT_TRUE(fs::exists(chosen / "report.pdf"));
    // The file must not also land in the profile's default Downloads folder.
    EXPECT_FALSE(fs::exists(fs::path(profile.root()) / "home/Downloads/report.pdf"));
}

}  // namespace
}  // namespace zephra::testing
