#include "app/badge/badge_aggregator.h"

#include "channel/engine_context.h"

namespace zephra::app {

BadgeAggregator::BadgeAggregator(channel::BinaryMessenger& messenger) : channel_(messenger, dockBadgeChannelName) {}

void BadgeAggregator::update(const std::string& tabId, std::int64_t count) {
    _counts[tabId] = count;
    _flush();
}

void BadgeAggregator::remove(const std::string& tabId) {
    _counts.erase(tabId);
    _flush();
}

std::int64_t BadgeAggregator::total() const {
    // Pages may send counts up to the largest integer; the total stops there.
    std::int64_t sum = 0;
    for (const auto& [id, count] : _counts) {
        if (__builtin_add_overflow(sum, count, &sum)) return INT64_MAX;  // counts are never negative
    }
    return sum;
}

void BadgeAggregator::_flush() { channel_.sendEvent("setBadge", channel::ValueMap{{"count", total()}}); }

}  // namespace zephra::app
