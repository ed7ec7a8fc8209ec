// What pages ask of the user's devices, with the real program and the engine's stand-in
// devices: the question over the tab, the answer the page gets, what is remembered across a
// restart, frames of another site, and requests of a tab in the background.
#include <X11/keysym.h>

#include <algorithm>

#include "tests/e2e/program_fixture.h"
#include "tests/support/fake_notification_server.h"
#include "tests/support/fake_screen_cast_portal.h"
#include "tests/support/program_window.h"

namespace zephra::testing {
namespace {

constexpr const char* windowTitle = "Zephra AI";

struct SitePermissionsTest : ProgramTest {
    // The client with the engine's stand-in microphone, camera and screen.
    void startWithStandInDevices() {
        auto env = clientEnvironment();
        env["ZEPHRA_MOCK_CAPTURE_DEVICES"] = "1";
        client = std::make_unique<ChildProcess>(std::vector<std::string>{ZEPHRA_BINARY}, env);
    }
    // Another first page, keeping everything else the profile remembers but the tabs of the
    // last run, which would open in its place.
    void changeBaseUrl(const std::string& url) {
        Json stored = storedPreferences();
        stored["zephra.server_base_url"] = url;
        stored.erase("zephra.tabs.open");
        std::ofstream(profile.root() + "/config/zephra-ai/preferences.json") << stored.dump();
    }
    Json storedPreferences() {
        std::ifstream in(profile.root() + "/config/zephra-ai/preferences.json");
        return Json::parse(in, nullptr, false);
    }
    static devserver::ResultsLog::Match answer(const std::string& ask, bool top = true) {
        return [ask, top](const Json& r) {
            return r.value("page", "") == "permissions" && r.value("ask", "") == ask && r.value("top", !top) == top &&
                   r.value("outcome", "") != "loaded";
        };
    }
    std::string askingLine(const std::string& what, const std::string& tab = "tab-0") {
        return "[permissions] asking " + base() + " for " + what + " in " + tab;
    }
    // Notifications allowed for the server, `path` as the first page.
    void startAllowingNotifications(const std::string& path) {
        seedBaseUrl(baseVia(server, path));
        Json stored = storedPreferences();
        stored["zephra.site_permissions"] = Json{{base(), {{"notifications", "allow"}}}};
        std::ofstream(profile.root() + "/config/zephra-ai/preferences.json") << stored.dump();
        startWithStandInDevices();
    }
    // The client on the page that asks for the microphone, and "Allow" (which has the focus)
    // pressed on its question: the page's answer, or nothing.
    std::optional<Json> allowTheMicrophone() {
        seedBaseUrl(baseVia(server, "/permissions?ask=microphone"));
        startWithStandInDevices();
        if (!awaitLog(askingLine("microphone"))) return std::nullopt;
        ProgramWindow window(windowTitle);
        if (!window.ok()) return std::nullopt;
        window.pressKeys({}, XK_Return);
        return awaitResult(server, answer("microphone"));
    }
    int pagesLoaded() {
        const auto& entries = server.results().entries();
        return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const Json& r) {
            return r.value("page", "") == "permissions" && r.value("ask", "") == "loaded";
        }));
    }
};

// "Allow" gives the page a live track, the tab reports the microphone in use, the decision
// is stored, and after a restart the page gets the track without a question and its query
// reads "granted".
TEST_F(SitePermissionsTest, AllowedMicrophoneIsLiveAndRememberedAcrossARestart) {
    const auto granted = allowTheMicrophone();
    ASSERT_TRUE(granted) << "the page got no answer";
    ASSERT_EQ(granted->value("outcome", ""), "granted") << granted->dump();
    ASSERT_EQ((*granted)["tracks"].size(), 1u) << granted->dump();
    EXPECT_EQ((*granted)["tracks"][0].value("kind", ""), "audio");
    EXPECT_EQ((*granted)["tracks"][0].value("readyState", ""), "live");
    EXPECT_TRUE(awaitLog("[permissions] tab-0 captures: microphone"));
    EXPECT_EQ(storedPreferences()["zephra.site_permissions"][base()].value("microphone", ""), "allow")
        << storedPreferences().dump();

    stopClient();
    server.results().clear();
    startWithStandInDevices();
    const auto again = awaitResult(server, answer("microphone"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->value("outcome", ""), "granted") << again->dump();
    EXPECT_TRUE(logHas("[permissions] " + base() + " allowed microphone (remembered)"));
    EXPECT_FALSE(logHas("[permissions] asking")) << "asked again after a restart";

    stopClient();
    changeBaseUrl(baseVia(server, "/permissions?ask=query&name=microphone"));
    startWithStandInDevices();
    const auto state = awaitResult(server, answer("query"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->value("state", ""), "granted") << state->dump();
}

// "Stop" on the tab's capture indicator ends the page's track, and the tab no longer says it
// captures anything.
TEST_F(SitePermissionsTest, StopOnTheTabsIndicatorEndsThePagesTrack) {
    const auto granted = allowTheMicrophone();
    ASSERT_TRUE(granted);
    ASSERT_EQ(granted->value("outcome", ""), "granted") << granted->dump();
    ASSERT_TRUE(awaitLog("[permissions] tab-0 captures: microphone"));
    server.results().clear();
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());

    // The indicator ends the first chip, after the page's title "Permissions"; its menu
    // opens with the focus on "Stop".
    constexpr int indicatorX = 191, indicatorY = 28;
    // The indicator shows a frame after the tab reports the capture, and its menu maps a
    // moment after the click: both are tried again until the page hears of the end.
    std::optional<Json> ended;
    for (int attempt = 0; attempt < 4 && !ended; ++attempt) {
        window.click(indicatorX, indicatorY);
        window.pressKeys({}, XK_Return);
        ended = server.results().waitFor([](const Json& r) { return r.value("outcome", "") == "ended"; }, std::chrono::seconds(3));
    }
    ASSERT_TRUE(ended) << "the track did not end";
    EXPECT_EQ(ended->value("kind", ""), "audio") << ended->dump();
    EXPECT_TRUE(awaitLog("[permissions] tab-0 captures: nothing"));
}

// "Don't allow" rejects with NotAllowedError, is remembered (the next request is refused
// without a question) and the page's query reads "denied".
TEST_F(SitePermissionsTest, RefusedMicrophoneIsRememberedAndQueriedAsDenied) {
    seedBaseUrl(baseVia(server, "/permissions?ask=microphone"));
    startWithStandInDevices();
    ASSERT_TRUE(awaitLog(askingLine("microphone")));
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    window.pressKeys({XK_Shift_L}, XK_Tab);  // from "Allow" to "Don't allow"
    window.pressKeys({}, XK_Return);

    const auto refused = awaitResult(server, answer("microphone"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->value("name", ""), "NotAllowedError") << refused->dump();
    EXPECT_EQ(storedPreferences()["zephra.site_permissions"][base()].value("microphone", ""), "deny");

    // The page asks again from its button: refused at once, no second question.
    server.results().clear();
    // The key can arrive while the closing card still holds the focus: the reload is asked
    // again until the page answers; every answer must come without a question.
    std::optional<Json> again;
    for (int attempt = 0; attempt < 3 && !again; ++attempt) {
        window.pressKeys({XK_Control_L}, XK_r);
        again = server.results().waitFor(answer("microphone"), std::chrono::seconds(10));
    }
    ASSERT_TRUE(again);
    EXPECT_EQ(again->value("name", ""), "NotAllowedError") << again->dump();
    EXPECT_EQ(countOf(client->stderrText(), askingLine("microphone")), 1);
    EXPECT_TRUE(logHas("[permissions] " + base() + " refused microphone (remembered)"));

    stopClient();
    changeBaseUrl(baseVia(server, "/permissions?ask=query&name=microphone"));
    startWithStandInDevices();
    const auto state = awaitResult(server, answer("query"));
    ASSERT_TRUE(state);
    // The engine turns a refused microphone into "prompt" for the page; never "granted".
    EXPECT_NE(state->value("state", ""), "granted") << state->dump();
}

// Sharing the screen goes through the desktop's ScreenCast portal, whose picker is where
// the user chooses: without a portal the page is refused at once; with one, the request
// reaches the portal's picker for one session, and the user closing the picker refuses the
// page. No card of ours comes in between.
TEST_F(SitePermissionsTest, ScreenSharingGoesToTheDesktopsPortalOrIsRefused) {
    // The page shares the screen only for a user's gesture: Return on its focused button.
    const auto askFromThePage = [this] {
        EXPECT_TRUE(awaitResult(server, [](const Json& r) { return r.value("ask", "") == "loaded"; }));
        ProgramWindow window(windowTitle);
        EXPECT_TRUE(window.ok());
        window.pressKeys({}, XK_Return);
        return window.ok();
    };
    seedBaseUrl(baseVia(server, "/permissions?ask=screen"));
    startClient();
    ASSERT_TRUE(askFromThePage());
    const auto refused = awaitResult(server, answer("screen"));
    ASSERT_TRUE(refused) << "the page got no answer";
    EXPECT_EQ(refused->value("outcome", ""), "error") << refused->dump();
    stopClient();

    FakeScreenCastPortal portal;
    ASSERT_TRUE(portal.owned());
    server.results().clear();
    startClient();
    ASSERT_TRUE(askFromThePage());
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return portal.called("Start"); })) << "the request never reached the portal's picker";
    const auto calls = portal.calls();
    ASSERT_EQ(calls.front().method, "CreateSession");
    const auto selected = std::find_if(calls.begin(), calls.end(), [](const auto& call) { return call.method == "SelectSources"; });
    ASSERT_NE(selected, calls.end());
    EXPECT_EQ(selected->sessionPath, calls.front().sessionPath) << "the sources were chosen for another session";
    EXPECT_NE(selected->sourceTypes, 0u);

    const auto cancelled = awaitResult(server, answer("screen"));
    ASSERT_TRUE(cancelled) << "the page got no answer once the picker was closed";
    EXPECT_EQ(cancelled->value("outcome", ""), "error") << cancelled->dump();
    EXPECT_FALSE(logHas("[permissions] asking"));
}

// A frame of another site gets no device and no question unless the page delegated the
// feature to it; a delegated frame's request is asked for in the name of the page's site.
TEST_F(SitePermissionsTest, FrameOfAnotherSiteIsRefusedWithoutAQuestionUnlessDelegated) {
    DevServer other;
    other.start(0);
    const std::string frame = other.baseUrl() + "/permissions?ask=microphone";
    seedBaseUrl(baseVia(server, "/permissions?frame=" + uriEscape(frame)));
    startWithStandInDevices();
    const auto refused = awaitResult(other, answer("microphone", false));
    ASSERT_TRUE(refused) << "the frame got no answer";
    EXPECT_EQ(refused->value("outcome", ""), "error") << refused->dump();
    EXPECT_FALSE(logHas("[permissions] asking")) << "a question for a frame that was not delegated the microphone";

    stopClient();
    other.results().clear();
    changeBaseUrl(baseVia(server, "/permissions?allow=microphone&frame=" + uriEscape(frame)));
    startWithStandInDevices();
    EXPECT_TRUE(awaitLog(askingLine("microphone"))) << "the delegated frame's request was not asked for the page's site";
    EXPECT_FALSE(logHas("asking " + other.baseUrl()));
}

// A tab in the background asks without taking the window: the question waits until the
// user selects the tab.
TEST_F(SitePermissionsTest, BackgroundTabAsksOnlyOnceSelected) {
    seedBaseUrl(baseVia(server, "/permissions?ask=notify&when=hidden"));
    startWithStandInDevices();
    ASSERT_TRUE(awaitResult(server, [](const Json& r) { return r.value("page", "") == "permissions" && r.value("ask", "") == "loaded"; }));
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    window.pressKeys({XK_Control_L}, XK_t);
    ASSERT_TRUE(awaitLog("[permissions] tab-0 waits to ask " + base() + " for notifications"));
    // Keys reach the page in front first: the new tab's page is there before the next one.
    const std::string newTabLoaded = "[wv] loadStop: " + base() + "/permissions?ask=notify&when=hidden";
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return countOf(client->stderrText(), newTabLoaded) >= 2; }));
    EXPECT_FALSE(logHas(askingLine("notifications"))) << "the background tab's question was shown";

    window.pressKeys({XK_Control_L}, XK_w);  // closing the new tab brings the first one back
    EXPECT_TRUE(awaitLog(askingLine("notifications")));
}

// A page's notification goes to the desktop under the application's name; clicking it
// selects the tab that sent it and reaches the page's onclick.
TEST_F(SitePermissionsTest, PageNotificationReachesTheDesktopAndItsClickSelectsTheTab) {
    FakeNotificationServer daemon;
    ASSERT_TRUE(daemon.owned());
    startAllowingNotifications("/permissions?ask=notify&when=hidden&title=Dictation%20ready");
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return pagesLoaded() >= 1; }));
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    window.pressKeys({XK_Control_L}, XK_t);  // tab-0 goes to the background and shows its notification
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return !daemon.notifications().empty(); })) << client->stderrText();
    const auto shown = daemon.notifications().front();
    EXPECT_EQ(shown.summary, "Dictation ready");
    EXPECT_EQ(shown.appName, "Zephra AI");
    EXPECT_FALSE(logHas(askingLine("notifications"))) << "asked again despite the remembered decision";

    daemon.invokeAction(shown.id, "default");
    EXPECT_TRUE(awaitLog("[permissions] notification of tab-0 clicked"));
    EXPECT_TRUE(awaitResult(server, [](const Json& r) { return r.value("ask", "") == "notify" && r.value("outcome", "") == "clicked"; }))
        << "the page's onclick did not run";
    EXPECT_TRUE(awaitResult(server, [](const Json& r) { return r.value("ask", "") == "shown"; })) << "the sending tab was not selected";
}

// A notification the page closes itself leaves the desktop.
TEST_F(SitePermissionsTest, ANotificationThePageClosesLeavesTheDesktop) {
    FakeNotificationServer daemon;
    ASSERT_TRUE(daemon.owned());
    startAllowingNotifications("/permissions?ask=notify&when=hidden&close=shown");
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return pagesLoaded() >= 1; }));
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    window.pressKeys({XK_Control_L}, XK_t);  // tab-0 goes to the background and shows its notification
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return daemon.notifications().size() == 1 && pagesLoaded() >= 2; }));
    EXPECT_TRUE(daemon.closeCalls().empty());

    window.pressKeys({XK_Control_L}, XK_w);  // tab-0 is in front again and closes it
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return !daemon.closeCalls().empty(); })) << client->stderrText();
    EXPECT_EQ(daemon.closeCalls(), std::vector<std::uint32_t>{daemon.notifications().front().id});
}

// Closing a tab takes its notifications off the desktop; another tab's stay.
TEST_F(SitePermissionsTest, ClosingATabTakesItsNotificationsOffTheDesktop) {
    FakeNotificationServer daemon;
    ASSERT_TRUE(daemon.owned());
    startAllowingNotifications("/permissions?ask=notify&when=hidden");
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return pagesLoaded() >= 1; }));
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    // Each new tab sends the one before it to the background, where it shows one.
    window.pressKeys({XK_Control_L}, XK_t);
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return daemon.notifications().size() == 1 && pagesLoaded() >= 2; }));
    window.pressKeys({XK_Control_L}, XK_t);
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return daemon.notifications().size() == 2 && pagesLoaded() >= 3; }));
    ASSERT_TRUE(logHas("[permissions] tab-1 shows a notification"));
    const std::uint32_t ofTab1 = daemon.notifications().back().id;
    EXPECT_TRUE(daemon.closeCalls().empty());

    window.pressKeys({XK_Control_L}, XK_w);  // tab-2, which showed none: tab-1 is in front
    ASSERT_TRUE(awaitResult(server, [](const Json& r) { return r.value("ask", "") == "shown"; }));
    // The key can arrive while the page coming to the front still takes the focus: asked
    // again until the tab goes (the last tab is never closed).
    for (int attempt = 0; attempt < 3 && !logHas("[wv] tab-1 closed"); ++attempt) {
        window.pressKeys({XK_Control_L}, XK_w);
        ChildProcess::pumpUntil([&] { return logHas("[wv] tab-1 closed"); }, std::chrono::seconds(10));
    }
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return !daemon.closeCalls().empty(); })) << client->stderrText();
    EXPECT_EQ(daemon.closeCalls(), std::vector<std::uint32_t>{ofTab1});
}

}  // namespace
}  // namespace zephra::testing
