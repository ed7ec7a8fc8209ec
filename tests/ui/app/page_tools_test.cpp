// The find bar's "N of M" and its search kept per tab, and zoom levels by origin in the
// preference file, next to the server base URL.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/page_tools/find_bar.h"
#include "app/page_tools/page_zoom.h"
#include "plugins/preferences/preference_store.h"
#include "plugins/web_view/web_origin.h"
#include "app/page_tools/zoom_steps.h"
#include "tests/support/gtk_pump.h"
#include "tests/support/temp_dir.h"

namespace zephra::testing {
namespace {

using plugins::web_view::FindUpdate;
using plugins::web_view::PageCommands;
using plugins::web_view::PrintRequest;

// Stands in for a view's engine: records what the bar asks and answers like the find
// controller, with the matches the test gives the page.
struct PageWithMatches : PageCommands {
    // Word to its count on the page; find looks it up and any word not listed counts 0.
    std::map<std::string, unsigned> matches;  // word -> count on the page
    std::vector<std::string> asked;
    std::function<void(const FindUpdate&)> listener;

    void reload(bool) override {}
    void goForward() override {}
    double zoomLevel() const override { return 1.0; }
    void setZoomLevel(double) override {}
    void setFindListener(std::function<void(const FindUpdate&)> l) override { listener = std::move(l); }
    // Answers during the call through the listener with the count and whether there was any match;
    // findNext and findPrevious only record, so the "N of M" position is kept by the bar, not by
    // this page.
    void find(const std::string& text) override {
        asked.push_back("find " + text);
        const unsigned count = matches.count(text) ? matches.at(text) : 0;
        if (listener) listener({count, count > 0});
    }
    void findNext() override { asked.push_back("next"); }
    void findPrevious() override { asked.push_back("previous"); }
    void endFind() override { asked.push_back("end"); }
    void print(PrintRequest) override {}
};

// pages makes a page the first time a tab id is asked for, so each tab gets its own page and its
// own record of requests.
struct FindBarTest : ::testing::Test {
    app::TabsController tabs{[] { return std::string("https://h.test/specs"); }};
    std::map<std::string, PageWithMatches> pages;
    app::FindBar bar{tabs, [this](const std::string& id) -> PageCommands* { return &pages[id]; }, [] {}};

    void type(const std::string& text) { bar.field().set_text(text); }
};

TEST_F(FindBarTest, CountsMatchesAndStepsAroundThemBothWays) {
    // Trace: 3 matches show "1 of 3"; next goes to 2 and 3, then wraps to 1; previous from 1 wraps
    // to 3, then goes to 2.
    pages[tabs.activeTab()->id].matches = {{"lantern", 3}};
    bar.open();
    EXPECT_TRUE(bar.get_visible());
    type("lantern");
    EXPECT_EQ(bar.countText(), "1 of 3");
    const std::vector<std::pair<bool, std::string>> steps{
        {true, "2 of 3"}, {true, "3 of 3"}, {true, "1 of 3"}, {false, "3 of 3"}, {false, "2 of 3"}};
    for (const auto& [forward, expected] : steps) {
        forward ? bar.next() : bar.previous();
        EXPECT_EQ(bar.countText(), expected) << (forward ? "next" : "previous");
    }
    type("lanterns");
    EXPECT_EQ(bar.countText(), "No matches");
    // With no matches, next sends nothing, so the last request is still the find.
    bar.next();
    EXPECT_EQ(pages[tabs.activeTab()->id].asked.back(), "find lanterns") << "stepped without matches";
    bar.close();
    EXPECT_FALSE(bar.get_visible());
    EXPECT_EQ(pages[tabs.activeTab()->id].asked.back(), "end") << "the highlights stayed";
}

TEST_F(FindBarTest, EachTabKeepsItsOwnSearch) {
    const std::string first = tabs.activeTab()->id;
    pages[first].matches = {{"lantern", 3}};
    bar.open();
    type("lantern");
    bar.next();
    // The new tab becomes the active one, as the next line reads it.
    tabs.addTab();
    const std::string second = tabs.activeTab()->id;
    EXPECT_FALSE(bar.get_visible()) << "the new tab has no search open";
    bar.open();
    EXPECT_EQ(bar.field().get_text().raw(), "");
    type("door");
    EXPECT_EQ(bar.countText(), "No matches");
    // The first page's last request is still its "next": the search typed in the second tab went
    // only to the second tab's page.
    EXPECT_TRUE(pages[first].asked.back() == "next") << "the second tab's search reached the first tab's page";

    tabs.activate(first);
    EXPECT_TRUE(bar.get_visible());
    EXPECT_EQ(bar.field().get_text().raw(), "lantern");
    EXPECT_EQ(bar.countText(), "2 of 3");
    // The bar is told of the removal separately from the tabs controller; the first tab's position
    // stays at 2 of 3.
    tabs.closeTab(second);
    bar.tabRemoved(second);
    EXPECT_EQ(bar.countText(), "2 of 3");
}

// A tab unloaded to free memory gets a new view, here at the old one's address as the
// allocator may give it: the bar listens to the new view and counts on its page.
TEST_F(FindBarTest, ASearchGoesOnInTheViewMadeAfterItsTabWasUnloaded) {
    const std::string id = tabs.activeTab()->id;
    pages[id].matches = {{"lantern", 3}};
    bar.open();
    type("lantern");
    bar.next();
    EXPECT_EQ(bar.countText(), "2 of 3");

    // viewEnded clears the count; the page is then replaced in place by one with no listener and 2
    // matches, so reopening has to set the listener again and search anew, giving "1 of 2".
    bar.viewEnded(id);
    EXPECT_EQ(bar.countText(), "No matches") << "the freed page's matches are still shown";
    pages[id] = PageWithMatches{};
    pages[id].matches = {{"lantern", 2}};
    bar.close();
    bar.open();
    EXPECT_EQ(pages[id].asked.back(), "find lantern");
    EXPECT_EQ(bar.countText(), "1 of 2") << "the new view's report did not reach the bar";
}

TEST(ZoomStepsTest, StepThroughTheBrowserLevelsAndStopAtBothEnds) {
    struct Case {
        double from, in, out;
    };
    // Trace: from 1.0, in is 1.1 and out 0.9; 0.3 is the lowest level and 3.0 the highest, so
    // steps past them stay put; 1.25 lies between the levels 1.2 and 1.33; 1.3300000001 counts as
    // 1.33, so in goes to 1.5 and out to 1.2.
    for (const auto& c : {Case{1.0, 1.1, 0.9}, Case{0.3, 0.5, 0.3}, Case{3.0, 3.0, 2.4}, Case{1.25, 1.33, 1.2},
                          Case{1.3300000001, 1.5, 1.2}}) {
        EXPECT_DOUBLE_EQ(app::zoomStepIn(c.from), c.in) << c.from;
        EXPECT_DOUBLE_EQ(app::zoomStepOut(c.from), c.out) << c.from;
    }
    // 1.33 shows as "133%"; 0.3 shows as "30%".
    EXPECT_EQ(app::zoomPercentText(1.33), "133%");
    EXPECT_EQ(app::zoomPercentText(0.3), "30%");
}

TEST(PageZoomTest, LevelsBelongToOriginsAndAreStoredBesideTheBaseUrl) {
    TempDir dir;
    const std::string path = dir.file("preferences.json");
    // One usable level, one that is not a number, and 12, which is past the 300 % the test names;
    // the last two read as 1.0.
    std::ofstream(path) << R"({"zephra.server_base_url":"http://127.0.0.1:8080/","zephra.page_zoom":)"
                           R"({"https://kept.test":1.5,"https://odd.test":"big","https://far.test":12}})";
    auto store = plugins::PreferenceStore::open(path);
    {
        app::PageZoom zoom(&store, plugins::web_view::webOriginOf);
        EXPECT_DOUBLE_EQ(zoom.levelFor("https://kept.test/specs"), 1.5);
        EXPECT_DOUBLE_EQ(zoom.levelFor("https://odd.test/"), 1.0) << "a level that is not a number";
        EXPECT_DOUBLE_EQ(zoom.levelFor("https://far.test/"), 1.0) << "a level past 300 %";
        int notified = 0;
        zoom.addListener([&] { ++notified; });
        // Both pages share one origin, so it goes 1.0, 1.1, 1.2, and each change notifies once.
        zoom.zoomIn("http://127.0.0.1:8080/specs");
        zoom.zoomIn("http://127.0.0.1:8080/specs/42#top");
        EXPECT_EQ(notified, 2);
        EXPECT_DOUBLE_EQ(zoom.levelFor("http://127.0.0.1:8080/settings"), 1.2) << "another page of the origin";
        EXPECT_DOUBLE_EQ(zoom.levelFor("http://127.0.0.1:8081/specs"), 1.0) << "another port is another origin";
        // Resetting kept.test drops its level; about:blank gives no origin, so zooming out keeps
        // nothing.
        zoom.reset("https://kept.test/x");
        zoom.zoomOut("about:blank");  // no origin: nothing to keep
    }
    // Read after zoom has been destroyed: only the base URL and a single origin at 1.2 remain, and
    // the kept, odd and far entries are gone.
    const auto stored = nlohmann::ordered_json::parse(std::ifstream(path));
    EXPECT_EQ(stored.value("zephra.server_base_url", ""), "http://127.0.0.1:8080/");
    EXPECT_EQ(stored["zephra.page_zoom"], (nlohmann::ordered_json{{"http://127.0.0.1:8080", 1.2}}));
    auto reopenedStore = plugins::PreferenceStore::open(path);
    // A new store opened on the same file shows the level came back from disk.
    app::PageZoom reopened(&reopenedStore, plugins::web_view::webOriginOf);
    EXPECT_DOUBLE_EQ(reopened.levelFor("http://127.0.0.1:8080/specs"), 1.2);
}

}  // namespace
}  // namespace zephra::testing
