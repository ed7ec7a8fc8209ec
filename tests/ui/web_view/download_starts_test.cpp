// Who started a download, from what the view's navigation and response decisions showed
// (the order of events is the engine's, as seen in real views).
#include <gtest/gtest.h>

#include "plugins/web_view/download_starts.h"

namespace zephra::plugins::web_view {
namespace {

constexpr const char* page = "http://127.0.0.1:8000/chat#latest";

TEST(DownloadStarts, GestureAndFrameComeFromTheDecisionsBeforeIt) {
    struct Case {
        const char* what;
        bool gesture;
        int response;  // -1 a link download (no response decision), 0 the top document's, 1 a frame's
        const char* url;
        const char* referrer;
        bool fromFrame;
    } cases[] = {
        {"the page's attachment", false, 0, "http://127.0.0.1:8000/a.pdf", "http://127.0.0.1:8000/chat", false},
        {"a frame's attachment", false, 1, "http://127.0.0.1:8000/a.pdf", "http://127.0.0.1:8000/chat", true},
        {"a click on a frame's attachment", true, 1, "http://127.0.0.1:8000/a.pdf", "", true},
        {"the page's download link", false, -1, "http://127.0.0.1:8000/a.pdf", "http://127.0.0.1:8000/chat", false},
        {"a frame's download link", false, -1, "http://127.0.0.1:8000/a.pdf", "http://127.0.0.1:8000/frame", true},
        {"a link that keeps its referrer back", false, -1, "http://127.0.0.1:8000/a.pdf", "", true},
        {"the page's blob", false, -1, "blob:http://127.0.0.1:8000/5f0c", "", false},
        {"another origin's blob", false, -1, "blob:http://127.0.0.2:8000/5f0c", "", true},
        {"a data URL", false, -1, "data:text/plain,hello", "", true},
        {"a click on a frame's data URL", true, -1, "data:text/plain,hello", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadStarts starts;
        starts.navigationDecided(c.url, c.gesture);
        if (c.response >= 0) starts.responseDownloaded(c.url, c.response == 0);
        const DownloadStart start = starts.started(c.url, c.referrer, page);
        EXPECT_EQ(start.userGesture, c.gesture);
        EXPECT_EQ(start.fromFrame, c.fromFrame);
        EXPECT_EQ(start.withoutGestureThisPage, c.gesture ? 0 : 1);
    }
}

TEST(DownloadStarts, TheLatestNavigationOfAURLCountsAndOnlyOnce) {
    DownloadStarts starts;
    const std::string url = "http://127.0.0.1:8000/a.pdf";
    starts.navigationDecided(url, true);  // the user once opened it as a page
    starts.navigationDecided("http://127.0.0.1:8000/other", false);
    starts.navigationDecided(url, false);  // now a script asks for it
    EXPECT_FALSE(starts.started(url, "http://127.0.0.1:8000/chat", page).userGesture);
    // Without a navigation of its own, the user or the application asked (the context menu).
    const DownloadStart asked = starts.started("http://127.0.0.1:8000/b.pdf", "", page);
    EXPECT_TRUE(asked.userGesture);
    EXPECT_FALSE(asked.fromFrame);
}

// Only the navigation the application asked for.
TEST(DownloadStarts, TheApplicationsOwnLoadIsAsGoodAsAClick) {
    DownloadStarts starts;
    const std::string url = "http://127.0.0.1:8000/a.pdf";
    starts.applicationLoads(url);
    starts.navigationDecided(url, false);
    EXPECT_TRUE(starts.started(url, "", page).userGesture);
    starts.navigationDecided(url, false);
    EXPECT_FALSE(starts.started(url, "http://127.0.0.1:8000/chat", page).userGesture);
}

TEST(DownloadStarts, DownloadsWithoutAGestureAreCountedPerPageLoad) {
    DownloadStarts starts;
    int files = 0;
    const auto withoutGesture = [&](bool gesture) {
        const std::string url = "http://127.0.0.1:8000/f" + std::to_string(++files);
        starts.navigationDecided(url, gesture);
        starts.responseDownloaded(url, true);
        return starts.started(url, "", page).withoutGestureThisPage;
    };
    EXPECT_EQ(withoutGesture(false), 1);
    EXPECT_EQ(withoutGesture(true), 1);
    EXPECT_EQ(withoutGesture(false), 2);
    EXPECT_EQ(withoutGesture(false), 3);
    starts.pageLoaded();
    EXPECT_EQ(withoutGesture(false), 1);
}

}  // namespace
}  // namespace zephra::plugins::web_view
