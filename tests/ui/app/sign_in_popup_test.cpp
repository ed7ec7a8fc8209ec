// Windows that pages open, as the page's handler treats them, in a real root with real
// pointer and keys: the sign-in pop-up's size, title and ways to close, its answer to the
// request, and the windows that open nothing.
#include "app/main/page_new_windows.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "app/main/sign_in_popup.h"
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
    std::unique_ptr<PageNewWindows> windows = std::make_unique<PageNewWindows>(tabs, f.navigator);
    FakeWebView opener;
    // What the request's related view was given, and the view itself.
    WebViewEvents popupEvents;
    FakeWebView popupView;
    Gtk::Label* popupWidget = nullptr;
    int relatedViews = 0;
    std::vector<std::string> log;
    std::uint64_t gesture = 0;

    void SetUp() override { setDebugLogSink([this](std::string_view line) { log.emplace_back(line); }); }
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

TEST_F(SignInPopupTest, ThePopupClosesWithItsOpenerTab) {
    auto r = request("https://eu.accounts.google.com/");
    EXPECT_TRUE(windows->handle("tab-3", opener, r));
    ASSERT_TRUE(popupShown());
    windows->tabRemoved("tab-2");
    settle();
    EXPECT_NE(popup(), nullptr) << "another tab's closing took the pop-up";
    windows->tabRemoved("tab-3");
    EXPECT_TRUE(popupGone());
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

TEST_F(SignInPopupTest, RequestsAfterTheRootWentOrWithoutAViewAreRefused) {
    auto r = request("https://accounts.google.com/");
    r.openRelatedView = [](WebViewEvents) -> Gtk::Widget* { return nullptr; };  // too late for a view
    EXPECT_FALSE(windows->handle("tab-1", opener, r));
    EXPECT_FALSE(popup());

    RootNavigator detached;
    PageNewWindows unmounted(tabs, detached);
    auto later = request("https://app.zephra.test/x");
    EXPECT_FALSE(unmounted.handle("tab-1", opener, later));
    EXPECT_EQ(tabs.tabs().size(), 1u);
}

}  // namespace
}  // namespace zephra::app
