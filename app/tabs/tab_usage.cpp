/*
 * Sorts tab ids by the counter value TabUsage stamps on each one when it is shown.
 */
#include "app/tabs/tab_usage.h"

#include <algorithm>

namespace zephra::app {

std::vector<std::string> TabUsage::longestUnusedFirst(const std::vector<std::string>& candidates) const {
    std::vector<std::string> order = candidates;
    // shown() increments before storing, so every shown tab has at least 1 and a never-shown tab's
    // 0 sorts first.
    auto lastUse = [this](const std::string& id) {
        auto it = lastShown_.find(id);
        return it == lastShown_.end() ? std::uint64_t{0} : it->second;
    };
    // A stable sort keeps candidates with equal stamps in their given order.
    std::stable_sort(order.begin(), order.end(),
                     [&](const std::string& a, const std::string& b) { return lastUse(a) < lastUse(b); });
    return order;
}

}  // namespace zephra::app
