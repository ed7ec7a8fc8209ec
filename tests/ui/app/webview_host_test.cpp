#include "app/tabs/webview_host.h"

#include <gtest/gtest.h>

#include "tests/support/fake_web_view.h"
#include "tests/support/gtk_pump.h"

namespace zephra::app {
namespace {

using testing::FakeWebViewFacility;

struct HostFixture : ::testing::Test {
    std::string home = "https://h.test/specs";
    TabsController tabs{[this] { return home; }};
    FakeWebViewFacility facility;
    std::vector<std::string> log, removed, bridged;
    WebViewDiagnostics diagnostics{"wv", [this](const std::string& line) { log.push_back(line); }};
    std::unique_ptr<WebViewHost> host;

    void makeHost() {
        WebViewHost::Hooks hooks;
        hooks.registerBridgeHandlers = [this](plugins::web_view::WebViewController&, const std::string& id) { bridged.push_back(id); };
        hooks.onTabRemoved = [this](const std::string& id) { removed.push_back(id); };
        host = std::make_unique<WebViewHost>(tabs, facility, diagnostics, hooks);
    }
    testing::FakeWebView& view(std::size_t i) { return *facility.views.at(i); }
};

TEST_F(HostFixture, OneViewPerTabAndSwitchingReloadsNothing) {
    makeHost();
    tabs.addTabWithUrl("https://h.test/a");
    tabs.addTab();
    ASSERT_EQ(facility.views.size(), 3u);
    EXPECT_EQ(bridged, (std::vector<std::string>{"tab-0", "tab-1", "tab-2"}));
    EXPECT_EQ(host->activeController(), &view(2));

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
    v.history = true;
    v.finishLoad("https://h.test/specs/1");
    EXPECT_EQ(tabs.tabs()[0]->url, "https://h.test/specs/1");
    ASSERT_TRUE(testing::pumpUntil([&] { return tabs.tabs()[0]->canGoBack; }));

    notified = 0;
    v.events.onHistoryUpdate(v, "https://h.test/specs/2", false);
    v.events.onHistoryUpdate(v, "https://h.test/specs/2", false);
    EXPECT_EQ(notified, 1);  // the same URL twice changes once
    v.events.onHistoryUpdate(v, "", false);
    EXPECT_EQ(tabs.tabs()[0]->url, "https://h.test/specs/2");

    v.events.onTitleChanged(v, "Spec 2");
    v.events.onTitleChanged(v, "");
    EXPECT_EQ(tabs.tabs()[0]->title, "Spec 2");
    EXPECT_EQ(log, (std::vector<std::string>{"[wv] loadStart: https://h.test/specs/1", "[wv] loadStop: https://h.test/specs/1"}));
}

TEST_F(HostFixture, GoBackRefreshesTheBackState) {
    makeHost();
    view(0).history = true;
    view(0).finishLoad("https://h.test/x");
    ASSERT_TRUE(testing::pumpUntil([&] { return tabs.tabs()[0]->canGoBack; }));
    auto back = host->goBackActive();
    ASSERT_TRUE(testing::pumpUntil([&] { return back.done(); }));
    EXPECT_EQ(view(0).backs, 1);
    EXPECT_FALSE(tabs.tabs()[0]->canGoBack);
}

TEST_F(HostFixture, ClosingTabsRemovesOnlyViewsThatReportedCreation) {
    makeHost();
    tabs.addTab();
    facility.reportCreation = false;
    tabs.addTab();  // tab-2: its view never says it exists
    tabs.closeTab("tab-1");
    tabs.closeTab("tab-2");
    EXPECT_EQ(removed, std::vector<std::string>{"tab-1"});
    EXPECT_EQ(host->activeController(), &view(0));
}

TEST_F(HostFixture, ReloadAllAtBaseLoadsBackgroundTabsToo) {
    makeHost();
    tabs.addTabWithUrl("https://h.test/a");
    tabs.addTabWithUrl("https://h.test/b");
    home = "https://new.test/specs";
    auto reload = host->reloadAllAtBase();
    EXPECT_TRUE(reload.done());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(view(i).loads.back(), home);
        EXPECT_EQ(tabs.tabs()[i]->url, home);
    }
}

}  // namespace
}  // namespace zephra::app
