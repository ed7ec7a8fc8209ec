#include "app/tabs/tab_session.h"

#include <gtest/gtest.h>

namespace zephra::app {
namespace {

const OnServer onServer = [](const std::string& url) { return url.rfind("https://server.test/", 0) == 0; };

TEST(TabSession, KeepsTheServerTabsInOrderAndTheActiveOneAmongThem) {
    struct Case {
        const char* name;
        std::vector<std::string> open;
        int active;
        SavedTabs kept;
    } cases[] = {
        {"all on the server", {"https://server.test/a", "https://server.test/b"}, 1, {{"https://server.test/a", "https://server.test/b"}, 1}},
        {"another site between",
         {"https://server.test/a", "https://other.test/x", "https://server.test/b"},
         2,
         {{"https://server.test/a", "https://server.test/b"}, 1}},
        {"active on another site: the kept tab before it",
         {"https://server.test/a", "https://other.test/x", "https://server.test/b"},
         1,
         {{"https://server.test/a", "https://server.test/b"}, 0}},
        {"active on another site at the front: the first kept",
         {"https://other.test/x", "https://server.test/a", "https://server.test/b"},
         0,
         {{"https://server.test/a", "https://server.test/b"}, 0}},
        {"a look-alike host is another site", {"https://server.test.evil/", "https://server.test/a"}, 0, {{"https://server.test/a"}, 0}},
        {"nothing on the server", {"https://other.test/x"}, 0, {{}, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TabsController tabs([] { return "https://server.test/specs"; });
        tabs.restore(c.open, c.active);
        EXPECT_EQ(tabsToKeep(tabs, onServer), c.kept);
        // A saved list of an earlier run is filtered the same way when it is opened.
        EXPECT_EQ(tabsToReopen({c.open, c.active}, onServer), c.kept);
    }
}

TEST(TabSession, RestoreReplacesTheOpenTabsOnlyWithAUsableList) {
    TabsController tabs([] { return "https://server.test/specs"; });
    int notified = 0;
    tabs.addListener([&] { ++notified; });
    tabs.restore({}, 0);
    tabs.restore({"https://server.test/a"}, 1);
    tabs.restore({"https://server.test/a"}, -1);
    EXPECT_EQ(notified, 0);
    ASSERT_EQ(tabs.tabs().size(), 1u);
    EXPECT_EQ(tabs.tabs()[0]->url, "https://server.test/specs");

    tabs.restore({"https://server.test/a", "https://server.test/b", "https://server.test/c"}, 1);
    EXPECT_EQ(notified, 1);
    ASSERT_EQ(tabs.tabs().size(), 3u);
    EXPECT_EQ(tabs.activeTab()->url, "https://server.test/b");
    EXPECT_TRUE(tabs.tabs()[0]->closable);
    EXPECT_NE(tabs.tabs()[0]->id, tabs.tabs()[1]->id);
}

}  // namespace
}  // namespace zephra::app
