// Windows that pages open, as the page's handler treats them, in a real root with real
// pointer and keys: the sign-in pop-up's size, title and ways to close, its answer to the
// request, and the windows that open nothing.
#include "app/page/page_new_windows.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "app/page/sign_in_popup.h"
#include "app/support/debug_log.h"
#include "tests/support/fake_web_view.h"
#include "tests/support/widget_lookup.h"
#include "tests/support/x11_input.h"
#include "tests/ui/app/root_fixture.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;
using plugins::web_view::CreateWindowRequest;
using plugins::web_view::WebViewEvents;

struct SignInPopupTest : ::testing::Test {
    RootFixture f;
    TabsController tabs{[] { return std::string("https://prod.test/specs"); }};
    TabViewEvents tabEvents;
    std::vector<std::string> openedInBrowser;
    PopupTrust trust{[](const std::string& url) { return url.starts_with("https://prod.test/"); },
                     [this](const std::string& url) { openedInBrowser.push_back(url); }};
    std::unique_ptr<PageNewWindows> windows = std::make_unique<PageNewWindows>(tabs, f.navigator, tabEvents, trust);
    FakeWebView opener;  // a page of the server
    // What the request's related view was given, and the view itself.
    WebViewEvents popupEvents;
    FakeWebView popupView;
    Gtk::Label* popupWidget = nullptr;
    int relatedViews = 0;
    std::vector<std::string> log;
    std::uint64_t gesture = 0;

    void SetUp() override {
        opener.currentUrl = "https://prod.test/specs"; setDebugLogSink([this](std::string_view line) { log.emplace_back(line); }); }
    void TearDown() override { setDebugLogSink(nullptr); }

    CreateWindowRequest request(std::optional<std::string> url) {
        CreateWindowRequest r;
        r.url = std::move(url);
        r.windowId = 7;
        r.userGesture = ++gesture;
        r.openRelatedView = [this](WebViewEvents events) -> Gtk::Widget* {
            ++relatedViews;
            popupEvents = std::move(events);
            popupWidget = Gtk::make_managed<Gtk::Label>("the sign-in page");
            popupWidget->set_selectable(true);  // takes the keys, as a web view does
            return popupWidget;
        };
        return r;
    }
    SignInPopup* popup() { return findByType<SignInPopup>(*f.root); }
    bool popupShown() {
        return pumpUntil([&] { return popup() && popup()->get_mapped() && popup()->get_width() > 0; });
    }
    bool popupGone() { return pumpUntil([&] { return !popup(); }); }
    void settle() { pumpUntil([] { return false; }, std::chrono::milliseconds(50)); }
};

TEST_F(SignInPopupTest, SignInWindowOpensTheModalPopupAndIsAnsweredWhenItCloses) {
    auto r = request("https://accounts.google.com/o/oauth2/v2/auth?client_id=x");
    Task<bool> answer = windows->_onCreateWindow("tab-1", opener, r);
    ASSERT_TRUE(popupShown());
    EXPECT_EQ(relatedViews, 1);
    EXPECT_EQ(popup()->windowId(), 7u);
    graphene_rect_t box;
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(popup()->gobj()), GTK_WIDGET(popup()->gobj()), &box));
    EXPECT_EQ(box.size.width, signInPopupWidth);
    EXPECT_EQ(box.size.height, signInPopupHeight);
    EXPECT_EQ(f.window.get_focus(), popupWidget) << "the keys did not go to the sign-in page";
    EXPECT_NE(findLabel(*popup(), "Sign in"), nullptr);
    EXPECT_EQ(popup()->closeButton().get_tooltip_text(), "Close");
    EXPECT_TRUE(popupWidget->is_ancestor(*popup()));
    EXPECT_TRUE(tabs.tabs().size() == 1) << "a sign-in window became a tab";
    EXPECT_FALSE(answer.done()) << "answered while the pop-up is open";

    // The pop-up logs with its own tag, title lines included.
    popupEvents.onTitleChanged(popupView, "Sign in - Google Accounts");
    popupEvents.onLoadStop(popupView, "https://accounts.google.com/signin");
    EXPECT_EQ(log, (std::vector<std::string>{"[wv-popup] title: Sign in - Google Accounts",
                                             "[wv-popup] loadStop: https://accounts.google.com/signin"}));

    clickAt(screenPointOf(popup()->closeButton(), 5, 5));
    EXPECT_TRUE(popupGone());
    EXPECT_TRUE(pumpUntil([&] { return answer.done(); }));
    EXPECT_TRUE(answer.result());
}

TEST_F(SignInPopupTest, AClickBesideItLeavesItOpenEscapeAndThePagesOwnCloseCloseIt) {
    auto r = request(std::nullopt);  // window.open() without an address
    EXPECT_TRUE(windows->handle("tab-1", opener, r));
    ASSERT_TRUE(popupShown());
    clickAt(screenPointOf(*f.root, 5, 5));
    settle();
    EXPECT_NE(popup(), nullptr) << "a click beside the pop-up closed it";
    pressKey(XK_Escape);
    EXPECT_TRUE(popupGone());

    auto again = request("about:blank");
    EXPECT_TRUE(windows->handle("tab-1", opener, again));
    ASSERT_TRUE(popupShown());
    // The page closes its own window (window.close()); a second close request changes nothing.
    popupEvents.onCloseWindow(popupView);
    EXPECT_TRUE(popupGone());
}

// Closing the opener's tab and unloading its view both end the view, and the pop-up with it.
TEST_F(SignInPopupTest, ThePopupClosesWithItsOpenersView) {
    auto r = request("https://eu.accounts.google.com/");
    EXPECT_TRUE(tabEvents.ask<&TabViewListener::createWindow>(std::string("tab-3"), opener, r));
    ASSERT_TRUE(popupShown());
    tabEvents.publish<&TabViewListener::viewEnded>(std::string("tab-2"));
    settle();
    EXPECT_NE(popup(), nullptr) << "another tab's view took the pop-up";
    tabEvents.publish<&TabViewListener::viewEnded>(std::string("tab-3"));
    EXPECT_TRUE(popupGone());
}

// A view made anew for a tab counts its gestures from one again; the old view's spent ones
// must not refuse its windows.
TEST_F(SignInPopupTest, ANewViewOfATabStartsWithFreshGestures) {
    auto first = request("https://app.zephra.test/specs/1");
    first.userGesture = 1;
    EXPECT_TRUE(windows->handle("tab-1", opener, first));
    tabEvents.publish<&TabViewListener::viewEnded>(std::string("tab-1"));
    auto anew = request("https://app.zephra.test/specs/2");
    anew.userGesture = 1;
    EXPECT_TRUE(windows->handle("tab-1", opener, anew));
    EXPECT_TRUE(pumpUntil([&] { return tabs.tabs().size() == 3u; }));
}

TEST_F(SignInPopupTest, WebAddressesBecomeActiveTabsAndOtherWindowsOpenNothing) {
    auto page = request("https://app.zephra.test/specs/42");
    EXPECT_TRUE(windows->handle("tab-1", opener, page));
    // Added once the engine's create request has returned.
    EXPECT_EQ(tabs.tabs().size(), 1u);
    ASSERT_TRUE(pumpUntil([&] { return tabs.tabs().size() == 2u; }));
    EXPECT_EQ(tabs.activeTab()->url, "https://app.zephra.test/specs/42");
    EXPECT_EQ(relatedViews, 0);

    auto file = request("file:///etc/passwd");
    EXPECT_FALSE(windows->handle("tab-1", opener, file));
    auto noGesture = request("https://app.zephra.test/specs/43");
    noGesture.userGesture.reset();
    EXPECT_FALSE(windows->handle("tab-1", opener, noGesture));
    auto twice = request("https://app.zephra.test/specs/44");
    EXPECT_TRUE(windows->handle("tab-1", opener, twice));
    auto sameGesture = request("https://app.zephra.test/specs/45");
    sameGesture.userGesture = twice.userGesture;
    EXPECT_FALSE(windows->handle("tab-1", opener, sameGesture));

    EXPECT_TRUE(pumpUntil([&] { return tabs.tabs().size() == 3u; }));
    EXPECT_EQ(relatedViews, 0);
    EXPECT_FALSE(popup());
    EXPECT_EQ(log, (std::vector<std::string>{
                       "[wv] refused a window for a file: address: file:///etc/passwd",
                       "[wv] refused a window opened without a user gesture: https://app.zephra.test/specs/43",
                       "[wv] refused a second window for one user gesture: https://app.zephra.test/specs/45"}));
}

// Another site's page in a tab does not get the application's sign-in chrome: its empty
// window, which it could fill with a login form of its own, opens nothing, and its window
// for a sign-in host is an ordinary tab.
TEST_F(SignInPopupTest, OnlyTheServersPagesGetThePopup) {
    opener.currentUrl = "https://elsewhere.test/page";
    auto blank = request("about:blank");
    EXPECT_FALSE(windows->handle("tab-1", opener, blank));
    auto none = request(std::nullopt);
    EXPECT_FALSE(windows->handle("tab-1", opener, none));
    auto signIn = request("https://accounts.google.com/o/oauth2/v2/auth");
    EXPECT_TRUE(windows->handle("tab-1", opener, signIn));
    EXPECT_TRUE(pumpUntil([&] { return tabs.tabs().size() == 2u; }));
    EXPECT_EQ(tabs.activeTab()->url, "https://accounts.google.com/o/oauth2/v2/auth");
    EXPECT_EQ(relatedViews, 0);
    EXPECT_FALSE(popup());
    EXPECT_EQ(log, (std::vector<std::string>{"[wv] refused a window without an address: about:blank",
                                             "[wv] refused a window without an address: null"}));
}

// The header names the host the pop-up shows, with a warning where it is not encrypted; a
// page that leaves the sign-in hosts and the server goes to the browser, and the pop-up closes.
TEST_F(SignInPopupTest, ThePopupShowsItsHostAndSendsOtherHostsToTheBrowser) {
    auto r = request(std::nullopt);
    EXPECT_TRUE(windows->handle("tab-1", opener, r));
    ASSERT_TRUE(popupShown());
    EXPECT_EQ(popup()->shownHost(), "") << "the blank window has no address to show";
    ASSERT_TRUE(popupEvents.onNavigation);
    const struct {
        std::string url;
        bool stays;
    } navigations[] = {
        {"about:blank", true},
        {"https://accounts.google.com/signin", true},
        {"https://eu.accounts.google.com/signin", true},
        {"https://prod.test/auth/callback?code=1", true},
        {"http://prod.test/auth/callback", false},  // another origin than the server's
        {"https://accounts.google.com.evil.test/", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
    };
    for (const auto& n : navigations) EXPECT_EQ(popupEvents.onNavigation(popupView, n.url), n.stays) << n.url;
    EXPECT_EQ(openedInBrowser, (std::vector<std::string>{"http://prod.test/auth/callback", "https://accounts.google.com.evil.test/"}));
    EXPECT_TRUE(popupGone()) << "the pop-up stayed open over a page of another site";
}

TEST_F(SignInPopupTest, TheHeaderSaysWhetherTheConnectionIsEncrypted) {
    auto r = request("https://accounts.google.com/");
    EXPECT_TRUE(windows->handle("tab-1", opener, r));
    ASSERT_TRUE(popupShown());
    popupEvents.onLoadStart(popupView, "https://accounts.google.com/signin");
    EXPECT_EQ(popup()->shownHost(), "accounts.google.com");
    EXPECT_TRUE(popup()->shownSecure());
    popupEvents.onHistoryUpdate(popupView, "http://127.0.0.2:8080/sign-in", false);
    EXPECT_EQ(popup()->shownHost(), "127.0.0.2");
    EXPECT_FALSE(popup()->shownSecure());
}

TEST_F(SignInPopupTest, RequestsAfterTheRootWentOrWithoutAViewAreRefused) {
    auto r = request("https://accounts.google.com/");
    r.openRelatedView = [](WebViewEvents) -> Gtk::Widget* { return nullptr; };  // too late for a view
    EXPECT_FALSE(windows->handle("tab-1", opener, r));
    EXPECT_FALSE(popup());

    RootNavigator detached;
    PageNewWindows unmounted(tabs, detached, tabEvents, trust);
    auto later = request("https://app.zephra.test/x");
    EXPECT_FALSE(unmounted.handle("tab-1", opener, later));
    EXPECT_EQ(tabs.tabs().size(), 1u);
}

}  // namespace
}  // namespace zephra::app
