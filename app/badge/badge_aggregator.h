#pragma once
// One unread count per tab; the window's badge shows their sum.
#include <map>
#include <string>

#include "app/badge/badge_service.h"

namespace zephra::app {

class BadgeAggregator {
public:
    explicit BadgeAggregator(BadgeService& service) : service(service) {}

    // Replaces the tab's count and sends the new total.
    Task<void> update(std::string tabId, std::int64_t count);
    // Forgets the tab's count (none is fine) and sends the new total.
    Task<void> remove(std::string tabId);
    std::int64_t total() const;

    BadgeService& service;

private:
    Task<void> _flush();
    std::map<std::string, std::int64_t> _counts;
};

}  // namespace zephra::app
