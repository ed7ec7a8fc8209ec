#pragma once
// The open tabs kept from one run to the next: the addresses on the server's origin, in
// strip order, and which of them was active. Tabs of other sites are not brought back.
#include <functional>
#include <string>
#include <vector>

#include "app/tabs/tabs_controller.h"

namespace zephra::app {

struct SavedTabs {
    std::vector<std::string> urls;
    int active = 0;
    bool operator==(const SavedTabs&) const = default;
};

using OnServer = std::function<bool(const std::string& url)>;

// The tabs to keep; when the active tab is not kept, the nearest kept tab before it (else
// the first) counts as active.
SavedTabs tabsToKeep(const TabsController& tabs, const OnServer& onServer);
// What to open of a saved list: its server tabs; nothing when none is left.
SavedTabs tabsToReopen(const SavedTabs& saved, const OnServer& onServer);

}  // namespace zephra::app
