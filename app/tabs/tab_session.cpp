/*
 * Filters tab addresses through onServer, both when saving the open tabs and when reopening a
 * saved list, and moves the active index onto a kept tab.
 */
#include "app/tabs/tab_session.h"

namespace zephra::app {
namespace {

SavedTabs keepServerTabs(const std::vector<std::string>& urls, int active, const OnServer& onServer) {
    SavedTabs kept;
    kept.active = -1;
    for (int i = 0; i < static_cast<int>(urls.size()); ++i) {
        if (!onServer(urls[static_cast<std::size_t>(i)])) continue;
        // Example: urls A, b, C with only b off the server and active 1 give A, C with active 0,
        // the nearest kept tab before b. With active 0 and A dropped, the first kept tab becomes
        // active.
        if (i <= active || kept.active < 0) kept.active = static_cast<int>(kept.urls.size());
        kept.urls.push_back(urls[static_cast<std::size_t>(i)]);
    }
    // With nothing kept, active falls back to 0 over an empty list.
    if (kept.urls.empty()) kept.active = 0;
    return kept;
}

}  // namespace

SavedTabs tabsToKeep(const TabsController& tabs, const OnServer& onServer) {
    std::vector<std::string> urls;
    for (const auto& tab : tabs.tabs()) urls.push_back(tab->url);
    return keepServerTabs(urls, tabs.activeIndex(), onServer);
}

SavedTabs tabsToReopen(const SavedTabs& saved, const OnServer& onServer) { return keepServerTabs(saved.urls, saved.active, onServer); }

}  // namespace zephra::app
