#include "app/tabs/tabs_controller.h"

#include <gtest/gtest.h>

namespace zephra::app {
namespace {

struct TabsFixture {
    std::string home = "https://h.test/specs";
    TabsController tabs{[this] { return home; }};
    int notified = 0;
    TabsFixture() {
        tabs.addListener([this] { ++notified; });
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& t : tabs.tabs()) out.push_back(t->id);
        return out;
    }
    std::string activeId() const { return tabs.activeTab()->id; }
};

TEST(TabsController, StartsWithOneHomeTabThatCannotBeClosed) {
    TabsFixture f;
    ASSERT_EQ(f.ids(), std::vector<std::string>{"tab-0"});
    EXPECT_EQ(f.tabs.tabs()[0]->url, f.home);
    EXPECT_FALSE(f.tabs.tabs()[0]->closable);
    f.tabs.closeTab("tab-0");
    EXPECT_EQ(f.ids().size(), 1u);
    EXPECT_EQ(f.notified, 0);

    f.tabs.addTab();
    EXPECT_TRUE(f.tabs.tabs()[0]->closable);
    EXPECT_TRUE(f.tabs.tabs()[1]->closable);
    EXPECT_EQ(f.activeId(), "tab-1");
    f.tabs.closeTab("tab-0");
    EXPECT_FALSE(f.tabs.tabs()[0]->closable);
}

TEST(TabsController, CloseTabPicksTheNeighbourAndNeverReusesIds) {
    struct Case {
        const char* name;
        int tabs;           // tab-0 .. tab-(n-1)
        const char* active;
        const char* close;
        std::vector<std::string> remaining;
        const char* activeAfter;
        bool notifies;
    } cases[] = {
        {"last active: previous takes over", 3, "tab-2", "tab-2", {"tab-0", "tab-1"}, "tab-1", true},
        {"before the active one: same tab stays", 3, "tab-2", "tab-0", {"tab-1", "tab-2"}, "tab-2", true},
        {"active middle: the follower", 3, "tab-1", "tab-1", {"tab-0", "tab-2"}, "tab-2", true},
        {"after the active one", 3, "tab-0", "tab-2", {"tab-0", "tab-1"}, "tab-0", true},
        {"unknown id", 3, "tab-1", "tab-9", {"tab-0", "tab-1", "tab-2"}, "tab-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TabsFixture f;
        for (int i = 1; i < c.tabs; ++i) f.tabs.addTab();
        f.tabs.activate(c.active);
        f.notified = 0;
        f.tabs.closeTab(c.close);
        EXPECT_EQ(f.ids(), c.remaining);
        EXPECT_EQ(f.activeId(), c.activeAfter);
        EXPECT_EQ(f.notified, c.notifies ? 1 : 0);
    }
    TabsFixture f;
    f.tabs.addTab();
    f.tabs.closeTab("tab-1");
    f.tabs.addTab();
    EXPECT_EQ(f.ids(), (std::vector<std::string>{"tab-0", "tab-2"}));
}

TEST(TabsController, ReorderFollowsTheGapConventionAndKeepsTheActiveTab) {
    struct Case {
        int from, to;
        std::vector<std::string> order;
        bool notifies;
    } cases[] = {
        {0, 2, {"tab-1", "tab-0", "tab-2"}, true},
        {0, 3, {"tab-1", "tab-2", "tab-0"}, true},
        {2, 0, {"tab-2", "tab-0", "tab-1"}, true},
        {1, 1, {"tab-0", "tab-1", "tab-2"}, true},  // no move still notifies
        {0, 4, {"tab-0", "tab-1", "tab-2"}, false},
        {3, 0, {"tab-0", "tab-1", "tab-2"}, false},
        {-1, 0, {"tab-0", "tab-1", "tab-2"}, false},
        {0, -1, {"tab-0", "tab-1", "tab-2"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        TabsFixture f;
        f.tabs.addTab();
        f.tabs.addTab();
        f.tabs.activate("tab-0");
        f.notified = 0;
        f.tabs.reorder(c.from, c.to);
        EXPECT_EQ(f.ids(), c.order);
        EXPECT_EQ(f.activeId(), "tab-0");
        EXPECT_EQ(f.notified, c.notifies ? 1 : 0);
    }
}

TEST(TabsController, SettersNotifyOnlyOnChangeExceptTitle) {
    TabsFixture f;
    struct Step {
        std::function<void()> act;
        int notifications;
    } steps[] = {
        {[&] { f.tabs.setUrl("tab-0", "https://h.test/a"); }, 1},
        {[&] { f.tabs.setUrl("tab-0", "https://h.test/a"); }, 0},
        {[&] { f.tabs.setCanGoBack("tab-0", true); }, 1},
        {[&] { f.tabs.setCanGoBack("tab-0", true); }, 0},
        {[&] { f.tabs.setTitle("tab-0", "T"); }, 1},
        {[&] { f.tabs.setTitle("tab-0", "T"); }, 1},
        {[&] { f.tabs.setTitle("tab-9", "T"); }, 0},
        {[&] { f.tabs.activate("tab-0"); }, 1},  // already active still notifies
        {[&] { f.tabs.activate("tab-9"); }, 0},
    };
    int i = 0;
    for (auto& step : steps) {
        SCOPED_TRACE(i++);
        f.notified = 0;
        step.act();
        EXPECT_EQ(f.notified, step.notifications);
    }
    auto kept = f.tabs.tabs()[0];
    f.tabs.setTitle("tab-0", "Later");
    EXPECT_EQ(kept->title, "Later");  // readers share the entry
}

TEST(TabsController, NewTabsAndResetFollowTheCurrentHomeUrl) {
    TabsFixture f;
    f.tabs.addTabWithUrl("https://h.test/x");
    EXPECT_EQ(f.tabs.tabs()[1]->url, "https://h.test/x");
    f.tabs.setTitle("tab-1", "X");
    f.home = "https://other.test/specs";
    f.tabs.addTab();
    EXPECT_EQ(f.tabs.tabs()[2]->url, f.home);
    f.tabs.activate("tab-1");
    f.notified = 0;
    EXPECT_EQ(f.tabs.resetAllToBase(), f.home);
    EXPECT_EQ(f.notified, 1);
    for (const auto& t : f.tabs.tabs()) EXPECT_EQ(t->url, f.home);
    EXPECT_EQ(f.tabs.tabs()[1]->title, "X");
    EXPECT_EQ(f.activeId(), "tab-1");
}

}  // namespace
}  // namespace zephra::app
