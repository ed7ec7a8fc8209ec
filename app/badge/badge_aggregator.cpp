#include "app/badge/badge_aggregator.h"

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
    std::int64_t sum = 0;
    for (const auto& [id, count] : _counts) sum += count;
    return sum;
}

Task<void> BadgeAggregator::_flush() { return service.setCount(total()); }

}  // namespace zephra::app
