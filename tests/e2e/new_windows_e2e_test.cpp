// Windows that pages open, in the real program: links with a new-window target become
// tabs, the sign-in stand-in's window opens in the sign-in pop-up with its opener, and
// windows a page must not open (local files, data: pages, windows without a click) open
// nothing. Clicks are real pointer events, so the pages get real user gestures.
#include <X11/keysym.h>

#include "devserver/route_sign_in.h"
#include "tests/e2e/program_fixture.h"
#include "tests/support/program_window.h"

namespace zephra::testing {
namespace {

constexpr const char* windowTitle = "Zephra AI";
constexpr int stripHeight = 48;

struct NewWindowsTest : ProgramTest {
    static devserver::ResultsLog::Match tries(const std::string& kind, const char* key) {
        return [kind, key](const Json& r) {
            return r.value("page", "") == "window-tries" && r.value("try", "") == kind && r.contains(key);
        };
    }
    static devserver::ResultsLog::Match signIn(const std::string& event) {
        return [event](const Json& r) { return r.value("page", "") == "sign-in" && r.value("event", "") == event; };
    }
    // The middle of an element whose page-relative box a page reported.
    static std::pair<int, int> middleOf(const Json& box) {
        return {static_cast<int>(box["x"].get<double>() + box["width"].get<double>() / 2),
                stripHeight + static_cast<int>(box["y"].get<double>() + box["height"].get<double>() / 2)};
    }

    // Starts at /window-tries?try=KIND and clicks in its box once it has loaded.
    std::optional<Json> clickTry(const std::string& kind) {
        seedBaseUrl(baseVia(server, "/window-tries?try=" + kind));
        startClient();
        const auto loaded = awaitResult(server, tries(kind, "target"));
        if (!loaded) return std::nullopt;
        ProgramWindow window(windowTitle);
        if (!window.ok()) return std::nullopt;
        const auto [x, y] = middleOf((*loaded)["target"]);
        window.click(x, y);
        return loaded;
    }
};

TEST_F(NewWindowsTest, ALinkWithANewWindowTargetOpensANewActiveTab) {
    ASSERT_TRUE(clickTry("blank"));
    EXPECT_TRUE(awaitLog("[wv] loadStop: " + base() + "/specs?from=blank\n"));
    // The new tab is the one on screen: the opener's page went to the background.
    const auto hidden = awaitResult(server, [](const Json& r) {
        return r.value("page", "") == "window-tries" && r.value("visibility", "") == "hidden";
    });
    EXPECT_TRUE(hidden) << "the opener's tab stayed in front";
}

TEST_F(NewWindowsTest, LocalFilesAndDataPagesOpenNothing) {
    struct Case {
        const char* kind;
        std::string line;
    };
    for (const Case& c : {Case{"file", "[wv] refused a window for a file: address: file:///etc/passwd\n"},
                          Case{"data", "[wv] refused a window for a data: address: data:text/html,"}}) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(clickTry(c.kind));
        const auto attempt = awaitResult(server, tries(c.kind, "handles"));
        ASSERT_TRUE(attempt);
        EXPECT_EQ((*attempt)["handles"], Json::array({false}));
        EXPECT_TRUE(awaitLog(c.line));
        const std::string address = std::string(c.kind) + ":";
        EXPECT_EQ(client->stderrText().find("loadStart: " + address), std::string::npos) << "it opened";
        stopClient();
        server.results().clear();
    }
}

TEST_F(NewWindowsTest, WindowsWithoutAGestureOpenNothingAndAClickOpensOne) {
    seedBaseUrl(baseVia(server, "/window-tries?try=load-loop"));
    startClient();
    const auto attempt = awaitResult(server, tries("load-loop", "handles"));
    ASSERT_TRUE(attempt);
    EXPECT_EQ((*attempt)["handles"], Json::array({false, false, false, false, false}));
    EXPECT_TRUE(awaitLog("[wv] refused a window opened without a user gesture: " + base() + "/specs?load-loop=5\n"));
    EXPECT_EQ(countOf(client->stderrText(), "[wv] refused a window opened without a user gesture: "), 5);
    EXPECT_EQ(countOf(client->stderrText(), "load-loop="), 5) << "a window opened:\n" << client->stderrText();
    stopClient();

    server.results().clear();
    ASSERT_TRUE(clickTry("loop"));
    const auto clicked = awaitResult(server, tries("loop", "handles"));
    ASSERT_TRUE(clicked);
    // A tab is no window of the page's: the page gets no handle for it.
    EXPECT_EQ((*clicked)["handles"], Json::array({false, false, false}));
    EXPECT_TRUE(awaitLog("[wv] loadStop: " + base() + "/specs?loop=1\n"));
    EXPECT_EQ(countOf(client->stderrText(), "[wv] refused a second window for one user gesture: "), 2);
    EXPECT_EQ(countOf(client->stderrText(), "[wv] loadStart: " + base() + "/specs?loop="), 1);
}

// The whole flow of a sign-in through an identity provider's window: the pop-up shows the
// window the page opened (its opener gets the message), shares the cookies with every tab,
// stays open when clicked beside, and goes when its page closes itself.
// A page of another site in a tab cannot dress an empty window up as the application's
// "Sign in" card: the window opens nothing and no pop-up covers the window.
TEST_F(NewWindowsTest, AnotherSitesEmptyWindowWithALoginFormGetsNoPopup) {
    DevServer other;
    other.start(0);
    const std::string foreign = other.baseUrl() + "/window-tries?try=empty-form";
    seedBaseUrl(baseVia(server, "/playground?open=" + uriEscape(foreign)));
    startClient();
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/playground?open="));
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    window.click(window.size().width / 2, window.size().height / 2);
    const auto loaded = awaitResult(other, tries("empty-form", "target"));
    ASSERT_TRUE(loaded) << "the other site's page did not open in a tab";
    const auto [x, y] = middleOf((*loaded)["target"]);
    window.click(x, y);
    const auto tried = awaitResult(other, tries("empty-form", "handles"));
    ASSERT_TRUE(tried);
    EXPECT_EQ((*tried)["handles"], Json::array({false}));
    EXPECT_TRUE(awaitLog("[wv] refused a window without an address: "));
    EXPECT_EQ(client->stderrText().find("[wv-popup]"), std::string::npos) << "the sign-in pop-up opened";
}

TEST_F(NewWindowsTest, SignInPopupCompletesTheFlowWithItsOpener) {
    ASSERT_TRUE(std::string(ZEPHRA_EXTRA_SIGN_IN_HOSTS).find(devserver::signInStandInHost) != std::string::npos)
        << "configure with -DZEPHRA_EXTRA_SIGN_IN_HOSTS=" << devserver::signInStandInHost << " (scripts/build does)";
    seedBaseUrl(baseVia(server, "/sign-in"));
    startClient();
    const auto loaded = awaitResult(server, signIn("load"));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE((*loaded)["signedIn"].get<bool>());
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    const auto size = window.size();
    const int besideX = 20, besideY = size.height - 20;  // on the scrim, away from the pop-up
    const auto uncovered = window.pixelAt(besideX, besideY);
    const auto stripBefore = window.pixelAt(size.width / 2, 24);  // the strip's empty middle

    const auto [buttonX, buttonY] = middleOf((*loaded)["button"]);
    window.click(buttonX, buttonY);
    const auto opened = awaitResult(server, signIn("opened"));
    ASSERT_TRUE(opened);
    EXPECT_TRUE((*opened)["handle"].get<bool>());
    ASSERT_TRUE(awaitLog("[wv-popup] loadStop: " + server.signInOrigin() + "/authorize?return="));
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return window.pixelAt(besideX, besideY) != uncovered; })) << "no scrim";
    const auto standIn = awaitResult(server, [](const Json& r) { return r.value("page", "") == "sign-in-stand-in"; });
    ASSERT_TRUE(standIn);
    EXPECT_TRUE((*standIn)["hasOpener"].get<bool>());

    // A click beside the pop-up leaves it open: its "Continue" in the middle still works.
    window.click(besideX, besideY);
    window.click(size.width / 2, size.height / 2);
    const auto message = awaitResult(server, signIn("message"));
    ASSERT_TRUE(message) << "the opener got no message";
    EXPECT_EQ((*message)["data"]["signedIn"], true);
    EXPECT_TRUE((*message)["serverSawCookie"].get<bool>());
    // window.close() closes the pop-up: the opener sees its window closed, the scrim goes.
    EXPECT_TRUE(awaitResult(server, signIn("closed"))) << "the pop-up stayed";
    EXPECT_TRUE(ChildProcess::pumpUntil([&] { return window.pixelAt(size.width / 2, 24) == stripBefore; }))
        << "the scrim stayed over the strip";

    const std::string log = client->stderrText();
    EXPECT_NE(log.find("[wv-popup] title: Sign-in stand-in\n"), std::string::npos);
    EXPECT_NE(log.find("[wv-popup] loadStop: " + base() + "/sign-in/callback?code="), std::string::npos);
    EXPECT_EQ(log.find("[wv] title:"), std::string::npos) << "a tab view wrote a title line";
    EXPECT_EQ(log.find("[wv] loadStart: " + server.signInOrigin()), std::string::npos) << "the sign-in window became a tab";

    // A new tab carries the session cookie.
    window.pressKeys({XK_Control_L}, XK_t);
    EXPECT_TRUE(awaitResult(server, [](const Json& r) {
        return r.value("page", "") == "sign-in" && r.value("event", "") == "load" && r.value("signedIn", false);
    })) << "the new tab did not carry the session cookie";
}

}  // namespace
}  // namespace zephra::testing
