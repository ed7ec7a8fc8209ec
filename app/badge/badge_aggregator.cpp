#include "app/badge/badge_aggregator.h"

#include <cstdint>

namespace zephra::app {

Task<void> BadgeAggregator::update(std::string tabId, std::int64_t count) {
    _counts[tabId] = count;
    co_await _flush();
}

Task<void> BadgeAggregator::remove(std::string tabId) {
    _counts.erase(tabId);
    co_await _flush();
}

std::int64_t BadgeAggregator::total() const {
    // Pages may send counts up to the largest integer; the total stops there.
    std::int64_t sum = 0;
    for (const auto& [id, count] : _counts) {
        if (__builtin_add_overflow(sum, count, &sum)) return INT64_MAX;  // counts are never negative
    }
    return sum;
}

Task<void> BadgeAggregator::_flush() { return service.setCount(total()); }

}  // namespace zephra::app
