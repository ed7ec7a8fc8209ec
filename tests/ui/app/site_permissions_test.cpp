// The questions of pages' permission requests over their tabs, the remembered answers, the
// capture indicator of a tab's chip and the Site Permissions window, with real widgets over
// stand-in web views.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>
#include <gtkmm/window.h>

#include <cstdlib>

#include "app/permissions/site_permission_requests.h"
#include "app/permissions/site_permissions_window.h"
#include "app/tab_strip/capture_indicator.h"
#include "app/theme/application_theme.h"
#include "app/theme/theme_stylesheet.h"
#include "tests/support/fake_web_view.h"
#include "tests/support/gtk_pump.h"
#include "tests/support/manual_scheduler.h"
#include "tests/support/widget_lookup.h"
#include "tests/support/x11_input.h"
#include "tests/ui/app/tab_strip_fixture.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;
using plugins::web_view::CaptureActivity;
using plugins::web_view::CaptureDevice;
using plugins::web_view::CaptureState;
using plugins::web_view::PermissionRequest;
using plugins::web_view::PermissionState;
using K = PermissionKind;

constexpr const char* site = "http://127.0.0.1:8080";

using Answer = std::shared_ptr<std::optional<bool>>;

// As a click does, once the button is on screen (activate() would click a quarter second later).
void press(Gtk::Button& button) {
    pumpUntil([&] { return button.get_mapped(); });
    g_signal_emit_by_name(button.gobj(), "clicked");
}

template <typename T>
std::vector<T*> findAll(Gtk::Widget& root, const std::function<bool(T&)>& match) {
    std::vector<T*> found;
    findWidget(root, [&](Gtk::Widget& w) {
        if (auto* typed = dynamic_cast<T*>(&w); typed && match(*typed)) found.push_back(typed);
        return false;
    });
    return found;
}

void applyTheme(ThemeMode mode) {
    static Glib::RefPtr<Gtk::CssProvider> css = [] {
        auto provider = Gtk::CssProvider::create();
        Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), provider,
                                                    GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
        return provider;
    }();
    ThemeController theme;
    theme.apply(std::nullopt, mode);
    css->load_from_data(themeStylesheet(buildApplicationTheme(theme, brightnessOf(mode))));
}

struct PermissionsFixture : ::testing::Test {
    std::string home = std::string(site) + "/specs";
    TabsController tabs{[this] { return home; }};
    FakeWebViewFacility facility;
    WebViewDiagnostics diagnostics{"wv", [](const std::string&) {}};
    ManualScheduler scheduler;
    PermissionStore store{nullptr};
    Gtk::Window window;
    WebViewHost* host = nullptr;
    std::vector<std::string> allowedNotifications, deniedNotifications;
    std::unique_ptr<SitePermissionRequests> requests;

    void SetUp() override {
        applyTheme(ThemeMode::light);
        host = Gtk::make_managed<WebViewHost>(tabs, facility, diagnostics);
        host->add_css_class("zephra-root");
        window.set_default_size(900, 560);
        window.set_child(*host);
        window.present();
        requests = std::make_unique<SitePermissionRequests>(
            *host, tabs, store, scheduler, [this](const auto& allowed, const auto& denied) {
                allowedNotifications = allowed;
                deniedNotifications = denied;
            });
        pumpUntil([&] { return window.get_mapped(); });
    }
    void TearDown() override {
        requests.reset();
        window.destroy();
    }

    // A request from the view of the tab at `view` (in creation order); the answer once given.
    Answer ask(std::size_t view, std::vector<K> kinds, const std::string& origin = site) {
        auto answer = std::make_shared<std::optional<bool>>();
        PermissionRequest request{std::move(kinds), origin, "", [answer](bool allow) { *answer = allow; }};
        FakeWebView& v = *facility.views.at(view);
        EXPECT_TRUE(v.events.onPermissionRequest(v, request));
        return answer;
    }
    PermissionCard* card(const std::string& tabId = "tab-0") { return requests->cardOf(tabId); }
};

// "Allow" answers the page and is remembered: the next request of the site is answered at
// once, and its query reads allowed.
TEST_F(PermissionsFixture, AllowIsRememberedAndAnswersTheNextRequestAtOnce) {
    const Answer first = ask(0, {K::microphone});
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->question(), "127.0.0.1:8080 wants to use your microphone");
    EXPECT_FALSE(*first) << "answered before the user did";
    EXPECT_TRUE(card()->allowButton().has_focus()) << "the card on screen does not have the keys";

    press(card()->allowButton());
    EXPECT_EQ(*first, true);
    EXPECT_FALSE(card());
    EXPECT_EQ(store.decision(site, K::microphone), Decision::allow);

    const Answer second = ask(0, {K::microphone});
    EXPECT_EQ(*second, true);
    EXPECT_FALSE(card()) << "asked again";
    EXPECT_EQ(requests->stateFor(K::microphone, site), PermissionState::allowed);
    EXPECT_EQ(requests->stateFor(K::camera, site), PermissionState::ask);
}

// Each way out of the card: what the page hears and what is remembered.
TEST_F(PermissionsFixture, EachAnswerAndWhatIsRemembered) {
    enum class Way { allow, dontAllow, escape };
    const struct {
        const char* name;
        K kind;
        Way way;
        bool allowed;
        std::optional<Decision> remembered;
    } cases[] = {
        {"don't allow", K::camera, Way::dontAllow, false, Decision::deny},
        // The screen is chosen anew each time; refusing it is remembered.
        {"allow the screen", K::screen, Way::allow, true, std::nullopt},
        {"refuse the screen", K::screen, Way::dontAllow, false, Decision::deny},
        // Escape dismisses: refused this time, asked again next time.
        {"escape", K::location, Way::escape, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.forget(site, c.kind);
        const Answer answer = ask(0, {c.kind});
        ASSERT_TRUE(card());
        switch (c.way) {
            case Way::allow: press(card()->allowButton()); break;
            case Way::dontAllow: press(card()->dontAllowButton()); break;
            case Way::escape:
                pumpUntil([&] { return card()->get_mapped() && card()->get_width() > 0; });
                pressKey(XK_Escape);
                pumpUntil([&] { return answer->has_value(); });
                break;
        }
        EXPECT_EQ(*answer, c.allowed);
        EXPECT_EQ(store.decision(site, c.kind), c.remembered);
        EXPECT_FALSE(card());
    }
}

// Requests of one page while its card is up join it: one question, one answer for all.
TEST_F(PermissionsFixture, SeveralRequestsOfOnePageAreOneCard) {
    const Answer microphone = ask(0, {K::microphone});
    PermissionCard* first = card();
    const Answer camera = ask(0, {K::camera});
    ASSERT_EQ(card(), first);
    EXPECT_EQ(card()->question(), "127.0.0.1:8080 wants to use your microphone and camera");
    press(card()->allowButton());
    EXPECT_EQ(*microphone, true);
    EXPECT_EQ(*camera, true);
    EXPECT_EQ(store.decision(site, K::camera), Decision::allow);
}

// A remembered refusal of one kind refuses a request that includes it, without a card.
TEST_F(PermissionsFixture, ARememberedRefusalRefusesWithoutACard) {
    store.remember(site, K::camera, Decision::deny);
    const Answer both = ask(0, {K::microphone, K::camera});
    EXPECT_EQ(*both, false);
    EXPECT_FALSE(card());
    EXPECT_EQ(requests->stateFor(K::camera, site), PermissionState::denied);
}

// A background tab's question waits for the tab to be selected and never takes the window;
// one not shown in time is refused and not remembered.
TEST_F(PermissionsFixture, BackgroundTabWaitsUntilSelectedOrTimesOut) {
    tabs.addTab();  // tab-1 in front
    const Answer waiting = ask(0, {K::notifications});
    EXPECT_FALSE(card("tab-0"));
    EXPECT_EQ(tabs.activeTab()->id, "tab-1");
    tabs.activate("tab-0");
    ASSERT_TRUE(card("tab-0"));
    EXPECT_FALSE(*waiting);
    press(card("tab-0")->allowButton());
    EXPECT_EQ(*waiting, true);

    tabs.activate("tab-1");
    const Answer late = ask(0, {K::location});
    scheduler.advance(backgroundRequestTimeout);
    EXPECT_EQ(*late, false);
    EXPECT_EQ(store.decision(site, K::location), std::nullopt);
    tabs.activate("tab-0");
    EXPECT_FALSE(card("tab-0")) << "a refused request still showed its card";
}

// A question ends refused when its tab closes or loads another document.
TEST_F(PermissionsFixture, ClosingOrLeavingThePageRefusesItsQuestion) {
    tabs.addTab();
    const Answer navigated = ask(1, {K::microphone});
    ASSERT_TRUE(card("tab-1"));
    facility.views.at(1)->finishLoad(std::string(site) + "/elsewhere");
    EXPECT_EQ(*navigated, false);
    EXPECT_FALSE(card("tab-1"));

    const Answer closed = ask(1, {K::microphone});
    ASSERT_TRUE(card("tab-1"));
    tabs.closeTab("tab-1");
    EXPECT_EQ(*closed, false);
    EXPECT_EQ(store.decision(site, K::microphone), std::nullopt);
}

// The names of the devices go with the devices and are never asked for; a page without an
// origin is not decided here (the engine refuses it).
TEST_F(PermissionsFixture, DeviceNamesFollowTheDevicesAndNeedAnOrigin) {
    EXPECT_EQ(*ask(0, {K::deviceInfo}), false);
    EXPECT_FALSE(card());
    store.remember(site, K::camera, Decision::allow);
    EXPECT_EQ(*ask(0, {K::deviceInfo}), true);

    PermissionRequest opaque{{K::microphone}, "", "", [](bool) {}};
    FakeWebView& v = *facility.views.at(0);
    EXPECT_FALSE(v.events.onPermissionRequest(v, opaque));
}

// The engine learns the remembered notification decisions, so Notification.permission
// tells pages the truth before they ask.
TEST_F(PermissionsFixture, NotificationDecisionsReachTheEngine) {
    const Answer answer = ask(0, {K::notifications});
    press(card()->allowButton());
    EXPECT_EQ(allowedNotifications, std::vector<std::string>{site});
    store.remember("https://b.test", K::notifications, Decision::deny);
    EXPECT_EQ(deniedNotifications, std::vector<std::string>{"https://b.test"});
}

// What the tab captures shows in its chip, and the indicator's menu stops or mutes it.
TEST(CaptureIndicator, ShowsWhatIsCapturedAndOffersStopAndMute) {
    TabStripFixture f;
    auto& indicator = f.chip("tab-0").captureIndicator();
    EXPECT_FALSE(indicator.get_visible());
    f.tabs.setCapture("tab-0", CaptureState{CaptureActivity::active, CaptureActivity::none, CaptureActivity::none});
    TabStripFixture::settle();
    EXPECT_TRUE(indicator.get_visible());
    EXPECT_EQ(indicator.get_tooltip_text(), "Using your microphone");

    std::vector<std::pair<CaptureDevice, CaptureActivity>> chosen;
    indicator.setOnChange([&](CaptureDevice device, CaptureActivity activity) { chosen.emplace_back(device, activity); });
    indicator.choose(CaptureDevice::microphone, CaptureActivity::none);
    EXPECT_EQ(chosen.back(), std::make_pair(CaptureDevice::microphone, CaptureActivity::none));

    f.tabs.setCapture("tab-0", CaptureState{CaptureActivity::muted, CaptureActivity::active, CaptureActivity::none});
    TabStripFixture::settle();
    EXPECT_EQ(indicator.get_tooltip_text(), "Using your microphone and camera");
    f.tabs.setCapture("tab-0", {});
    EXPECT_FALSE(indicator.get_visible());
}

TEST(CaptureIndicator, DescribesWhatIsCaptured) {
    const struct {
        CaptureState state;
        std::string words;
    } cases[] = {
        {{}, ""},
        {{CaptureActivity::none, CaptureActivity::none, CaptureActivity::active}, "Using your screen"},
        {{CaptureActivity::active, CaptureActivity::active, CaptureActivity::active}, "Using your microphone, camera and screen"},
        {{CaptureActivity::muted, CaptureActivity::none, CaptureActivity::none}, "Your microphone is muted"},
    };
    for (const auto& c : cases) EXPECT_EQ(captureDescription(c.state), c.words);
}

// The window lists each site's decisions; "Reset" forgets one, and the list follows.
TEST(SitePermissionsWindowTest, ListsAndResetsDecisions) {
    PermissionStore store(nullptr);
    store.remember(site, K::microphone, Decision::allow);
    store.remember(site, K::notifications, Decision::deny);
    store.remember("https://example.com", K::camera, Decision::allow);
    SitePermissionsWindow window(store);
    window.present();
    auto resets = findAll<Gtk::Button>(window, std::function<bool(Gtk::Button&)>([](Gtk::Button& b) { return b.get_label() == resetLabel; }));
    ASSERT_EQ(resets.size(), 3u);
    auto labels = findAll<Gtk::Label>(window, std::function<bool(Gtk::Label&)>([](Gtk::Label&) { return true; }));
    std::vector<std::string> texts;
    for (auto* label : labels) texts.push_back(label->get_text());
    for (const char* expected : {"127.0.0.1:8080", "example.com", "Microphone", "Notifications", "Camera", "Allowed", "Not allowed"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    }

    press(*resets.front());  // the first site's first row
    EXPECT_EQ(store.decision(site, K::microphone), std::nullopt);
    EXPECT_EQ(store.decision(site, K::notifications), Decision::deny);
    EXPECT_EQ(store.decision("https://example.com", K::camera), Decision::allow);
    EXPECT_EQ(findAll<Gtk::Button>(window, std::function<bool(Gtk::Button&)>([](Gtk::Button& b) { return b.get_label() == resetLabel; })).size(), 2u);
    window.destroy();
}

// Pictures of the card over a page and of the window for docs/screenshots, not assertions.
// Run on demand with
//   app_ui_tests --gtest_also_run_disabled_tests --gtest_filter='*PermissionScreenshots*'
// PNGs go to $ZEPHRA_SCREENSHOT_DIR (default /tmp).
void shootWindow(Gtk::Window& window, const std::string& name) {
    pumpUntil([] { return false; }, std::chrono::milliseconds(400));
    const char* dir = std::getenv("ZEPHRA_SCREENSHOT_DIR");
    const auto origin = screenPointOf(*window.get_child(), 0, 0);
    const std::string path = std::string(dir ? dir : "/tmp") + "/" + name + ".png";
    const std::string command = "import -window root -crop " + std::to_string(window.get_width()) + "x" +
                                std::to_string(window.get_height()) + "+" + std::to_string(origin.x) + "+" +
                                std::to_string(origin.y) + " " + path;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(PermissionsFixture, DISABLED_PermissionScreenshots) {
    ask(0, {K::microphone, K::camera});
    ASSERT_TRUE(card());
    pumpUntil([&] { return card()->get_mapped(); });
    shootWindow(window, "permission-card");

    PermissionStore decisions(nullptr);
    decisions.remember(site, K::microphone, Decision::allow);
    decisions.remember(site, K::notifications, Decision::allow);
    decisions.remember(site, K::camera, Decision::deny);
    decisions.remember("https://meet.example.com", K::screen, Decision::deny);
    decisions.remember("https://meet.example.com", K::clipboard, Decision::allow);
    SitePermissionsWindow list(decisions);
    list.present();
    pumpUntil([&] { return list.get_mapped(); });
    shootWindow(list, "site-permissions-window");
    list.destroy();
}

}  // namespace
}  // namespace zephra::app
