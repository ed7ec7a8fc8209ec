/*
 * Checks how WebViewHost ties the tab model to the views a fake facility makes: one view per tab,
 * page reports feeding tab fields, going back, closing, reloading at the base address, releasing
 * background tabs under memory warnings, and the notice bar for reloaded and hung pages.
 * HostFixture builds the pieces and wires a TabViewListener whose callbacks record created, ended
 * and closed tab ids into vectors the tests compare. The host exists only after makeHost, which
 * runs after the subscription. facility.views grows by one for each view the host asks for, in
 * creation order.
 */
#include "app/tabs/webview_host.h"
#include "app/tabs/shared_process_text.h"

#include <gtest/gtest.h>

#include "tests/support/fake_web_view.h"
#include "tests/support/gtk_pump.h"

namespace zephra::app {
namespace {

using testing::FakeWebViewFacility;

// Fields are built in declaration order, so tabs, facility, diagnostics and events all exist
// before makeHost hands them to the host.
struct HostFixture : ::testing::Test {
    std::string home = "https://h.test/specs";
    // The controller reads the base address through this lambda, so reassigning home changes what
    // later reloads use, as the reload test relies on.
    TabsController tabs{[this] { return home; }};
    FakeWebViewFacility facility;
    std::vector<std::string> log, removed, bridged;
    // Each diagnostic line arrives already prefixed with the tag, as "[wv] loadStart: ...", and is
    // appended to log.
    WebViewDiagnostics diagnostics{"wv", [this](const std::string& line) { log.push_back(line); }};
    std::vector<std::string> ended;  // views gone, by tab
    TabViewEvents events;
    TabViewEvents::Subscription subscription;
    std::unique_ptr<WebViewHost> host;

    // The listener is subscribed before the host is made, so the view the host makes for the
    // starting tab-0 is recorded in bridged too.
    void makeHost() {
        TabViewListener listener;
        listener.viewCreated = [this](const std::string& id, plugins::web_view::WebViewController&) { bridged.push_back(id); };
        listener.viewEnded = [this](const std::string& id) { ended.push_back(id); };
        listener.tabClosed = [this](const std::string& id) { removed.push_back(id); };
        subscription = events.subscribe(std::move(listener));
        host = std::make_unique<WebViewHost>(tabs, facility, diagnostics, events);
    }
    // The index is creation order, not tab order: a tab shown again after unloading gets a new
    // view at the end, such as view(4).
    testing::FakeWebView& view(std::size_t i) { return *facility.views.at(i); }
};

TEST_F(HostFixture, OneViewPerTabAndSwitchingReloadsNothing) {
    // tab-0 exists from the start, so two additions give three tabs, and the newest one is active.
    makeHost();
    tabs.addTabWithUrl("https://h.test/a");
    tabs.addTab();
    ASSERT_EQ(facility.views.size(), 3u);
    EXPECT_EQ(bridged, (std::vector<std::string>{"tab-0", "tab-1", "tab-2"}));
    EXPECT_EQ(host->activeController(), &view(2));

    // Switching away and back and moving the first tab to the end must reuse every view, so each
    // keeps exactly its first load.
    tabs.activate("tab-0");
    tabs.activate("tab-2");
    tabs.reorder(0, 3);
    EXPECT_EQ(facility.views.size(), 3u);  // nothing recreated
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(view(i).loads.size(), 1u);
    EXPECT_EQ(host->activeController(), &view(2));
}

TEST_F(HostFixture, PageReportsFlowIntoTheTabModel) {
    makeHost();
    auto& v = view(0);
    int notified = 0;
    tabs.addListener([&] { ++notified; });
    // With history set, a finished load makes the tab's canGoBack true only after main-loop turns,
    // hence the pump.
    v.history = true;
    v.finishLoad("https://h.test/specs/1");
    EXPECT_EQ(tabs.tabs()[0]->url, "https://h.test/specs/1");
    ASSERT_TRUE(testing::pumpUntil([&] { return tabs.tabs()[0]->canGoBack; }));

    notified = 0;
    // The same URL reported twice notifies the model's listeners once, and an empty URL keeps the
    // last one.
    v.events.onHistoryUpdate(v, "https://h.test/specs/2", false);
    v.events.onHistoryUpdate(v, "https://h.test/specs/2", false);
    EXPECT_EQ(notified, 1);  // the same URL twice changes once
    v.events.onHistoryUpdate(v, "", false);
    EXPECT_EQ(tabs.tabs()[0]->url, "https://h.test/specs/2");

    v.events.onTitleChanged(v, "Spec 2");
    // An empty title is ignored like an empty URL.
    v.events.onTitleChanged(v, "");
    EXPECT_EQ(tabs.tabs()[0]->title, "Spec 2");
    // Only finishLoad logged, one start and one stop; history and title reports add no lines.
    EXPECT_EQ(log, (std::vector<std::string>{"[wv] loadStart: https://h.test/specs/1", "[wv] loadStop: https://h.test/specs/1"}));
}

TEST_F(HostFixture, GoBackRefreshesTheBackState) {
    makeHost();
    view(0).history = true;
    view(0).finishLoad("https://h.test/x");
    ASSERT_TRUE(testing::pumpUntil([&] { return tabs.tabs()[0]->canGoBack; }));
    // goBackActive completes later; once it does, the fake has gone back once and canGoBack is
    // false again.
    auto back = host->goBackActive();
    ASSERT_TRUE(testing::pumpUntil([&] { return back.done(); }));
    EXPECT_EQ(view(0).backs, 1);
    EXPECT_FALSE(tabs.tabs()[0]->canGoBack);
}

TEST_F(HostFixture, ClosingTabsRemovesOnlyViewsThatReportedCreation) {
    makeHost();
    tabs.addTab();
    // From here on, new views do not report their creation, so tab-2 is never announced.
    facility.reportCreation = false;
    tabs.addTab();  // tab-2: its view never says it exists
    tabs.closeTab("tab-1");
    tabs.closeTab("tab-2");
    // Only the tab whose view reported creation shows up when closed.
    EXPECT_EQ(removed, std::vector<std::string>{"tab-1"});
    EXPECT_EQ(host->activeController(), &view(0));
}

TEST_F(HostFixture, ReloadAllAtBaseLoadsBackgroundTabsToo) {
    makeHost();
    tabs.addTabWithUrl("https://h.test/a");
    tabs.addTabWithUrl("https://h.test/b");
    // Changing home after the tabs exist shows that reloadAllAtBase reads the current base, not
    // the one the tabs opened with.
    home = "https://new.test/specs";
    auto reload = host->reloadAllAtBase();
    EXPECT_TRUE(reload.done());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(view(i).loads.back(), home);
        EXPECT_EQ(tabs.tabs()[i]->url, home);
    }
}

// Tabs 0 to 3, last shown in the order 0, 2, 1, 3: tab-3 is in front.
struct MemoryFixture : HostFixture {
    // TestBody is overridden so the fixture can be built as a plain object in the table test, with
    // SetUp called by hand.
    void TestBody() override {}
    // Each added tab is shown as it is added, so the loop leaves shows in the order 0, 1, 2, 3;
    // showing tab-1 and then tab-3 moves them to the end, giving 0, 2, 1, 3 from longest unused.
    void SetUp() override {
        makeHost();
        for (int i = 0; i < 3; ++i) tabs.addTab();
        tabs.activate("tab-1");
        tabs.activate("tab-3");
    }
    // Lists unloaded ids in tab order, not in the order they were released.
    std::vector<std::string> unloaded() {
        std::vector<std::string> ids;
        for (const auto& tab : tabs.tabs()) {
            if (host->isUnloaded(tab->id)) ids.push_back(tab->id);
        }
        return ids;
    }
};

// From longest unused, low takes one tab, medium two and critical every background tab: 0; then 0
// and 2; then 0, 2 and 1, listed in tab order.
TEST(MemoryWarnings, TakeBackgroundTabsLongestUnusedFirst) {
    const struct {
        MemoryWarning warning;
        std::vector<std::string> unloaded;
    } cases[] = {
        {MemoryWarning::low, {"tab-0"}},
        {MemoryWarning::medium, {"tab-0", "tab-2"}},
        {MemoryWarning::critical, {"tab-0", "tab-1", "tab-2"}},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case, since releasing is not undone.
        MemoryFixture fixture;
        fixture.SetUp();
        fixture.host->releaseBackgroundMemory(c.warning);
        EXPECT_EQ(fixture.unloaded(), c.unloaded) << static_cast<int>(c.warning);
        EXPECT_NE(fixture.view(3).widget, nullptr) << "the tab in front keeps its page";
    }
}

TEST_F(MemoryFixture, AnUnloadedTabLoadsItsAddressAgainWhenShownAndSaysSo) {
    // Gives tab-0 an address other than its first, so the reload below shows that the kept address
    // is the one loaded.
    view(0).finishLoad("https://h.test/specs/kept");
    host->releaseBackgroundMemory(MemoryWarning::low);
    ASSERT_EQ(unloaded(), std::vector<std::string>{"tab-0"});
    EXPECT_EQ(view(0).widget, nullptr) << "its view was not freed";
    EXPECT_EQ(tabs.tabs()[0]->url, "https://h.test/specs/kept");
    EXPECT_FALSE(host->noticeBar().get_visible());

    tabs.activate("tab-0");
    // Showing the unloaded tab makes a fifth view rather than reviving view(0), and it loads only
    // the kept address.
    ASSERT_EQ(facility.views.size(), 5u);
    EXPECT_EQ(view(4).loads, std::vector<std::string>{"https://h.test/specs/kept"});
    EXPECT_EQ(host->activeController(), &view(4));
    EXPECT_TRUE(host->noticeBar().get_visible());
    EXPECT_EQ(host->noticeBar().text().get_text(), reloadedNotice);

    // Leaving hides the notice, and coming back neither shows it again nor makes another view.
    tabs.activate("tab-1");
    EXPECT_FALSE(host->noticeBar().get_visible());
    tabs.activate("tab-0");
    EXPECT_FALSE(host->noticeBar().get_visible()) << "the notice is shown once";
    EXPECT_EQ(facility.views.size(), 5u);
}

TEST_F(MemoryFixture, ClosingAnUnloadedTabStillTakesAwayItsBadge) {
    host->releaseBackgroundMemory(MemoryWarning::low);
    // The tab is still reported closed though its view ended when it was unloaded.
    tabs.closeTab("tab-0");
    EXPECT_EQ(removed, std::vector<std::string>{"tab-0"});
}

// Unloading and closing end a view the same way, so whatever is tied to the view (a
// reload on the way back online, the find bar's listener, a pop-up) ends with it.
TEST_F(MemoryFixture, UnloadingAndClosingBothEndTheViewAndOnlyClosingEndsTheTab) {
    // Only the longest unused tab-0 is released, so it is ended but not removed.
    host->releaseBackgroundMemory(MemoryWarning::low);
    EXPECT_EQ(ended, std::vector<std::string>{"tab-0"});
    EXPECT_TRUE(removed.empty()) << "an unloaded tab is still open";
    EXPECT_EQ(host->controllerFor("tab-0"), nullptr) << "the host still hands out the freed view";

    tabs.closeTab("tab-2");
    EXPECT_EQ(ended, (std::vector<std::string>{"tab-0", "tab-2"}));
    EXPECT_EQ(removed, std::vector<std::string>{"tab-2"});
    // Closing tab-0 adds it to removed but not to ended, because its view already ended when
    // unloaded.
    tabs.closeTab("tab-0");
    EXPECT_EQ(ended, (std::vector<std::string>{"tab-0", "tab-2"})) << "an unloaded tab has no view left to end";
    EXPECT_EQ(removed, (std::vector<std::string>{"tab-2", "tab-0"}));
}

TEST_F(HostFixture, AHungPageInFrontOffersToEndItsProcess) {
    makeHost();
    tabs.addTab();
    auto& background = view(0);
    auto& front = view(1);
    // The background view going unresponsive shows nothing, since only the view on screen raises
    // the notice.
    background.events.onResponsivenessChanged(background, false);
    EXPECT_FALSE(host->noticeBar().get_visible()) << "only the page on screen asks";

    front.events.onResponsivenessChanged(front, false);
    ASSERT_TRUE(host->noticeBar().get_visible());
    EXPECT_EQ(host->noticeBar().text().get_text(), hungPageNotice);
    front.events.onResponsivenessChanged(front, true);
    EXPECT_FALSE(host->noticeBar().get_visible()) << "a page that answers again needs nothing";

    // Bringing forward tab-0, whose page is still unresponsive, shows the notice for it; the click
    // ends that view's process alone.
    tabs.activate("tab-0");
    ASSERT_TRUE(host->noticeBar().get_visible());
    // Emitting clicked runs the button's handler at once.
    g_signal_emit_by_name(host->noticeBar().button().gobj(), "clicked");
    EXPECT_EQ(background.terminations, 1);
    EXPECT_EQ(front.terminations, 0);
    EXPECT_FALSE(host->noticeBar().get_visible());
}

// When pages share a web process, the notice names the tabs that End Process stops too.
TEST_F(HostFixture, AHungPageNamesTheOtherTabsOfItsProcess) {
    makeHost();
    tabs.addTab();
    tabs.addTab();
    auto& first = view(0);
    auto& second = view(1);
    auto& third = view(2);
    tabs.setTitle("tab-0", "Inbox");
    tabs.setTitle("tab-1", "Specs");
    tabs.setTitle("tab-2", "Runs");
    // Views 0 and 2 report sharing a process; view 1 is alone.
    first.sharingProcess = {&third};
    third.sharingProcess = {&first};
    // tabsSharingProcessWith gives the titles of the other tabs in the process, so tab-2 yields
    // Inbox and tab-1 nothing.
    EXPECT_TRUE(host->tabsSharingProcessWith("tab-1").empty());
    EXPECT_EQ(host->tabsSharingProcessWith("tab-2"), std::vector<std::string>{"Inbox"});

    tabs.activate("tab-0");
    // With tab-0 in front and both shared views unresponsive, the notice names Runs, the other
    // tab, and not the front tab itself.
    first.events.onResponsivenessChanged(first, false);
    third.events.onResponsivenessChanged(third, false);
    ASSERT_TRUE(host->noticeBar().get_visible());
    EXPECT_EQ(std::string(host->noticeBar().text().get_text()), hungPageNoticeFor({"Runs"}));
    // The lone view hangs while in the background; bringing it forward gives the plain notice.
    second.events.onResponsivenessChanged(second, false);
    tabs.activate("tab-1");
    EXPECT_EQ(host->noticeBar().text().get_text(), hungPageNotice) << "a page alone in its process names no other";
}

}  // namespace
}  // namespace zephra::app
