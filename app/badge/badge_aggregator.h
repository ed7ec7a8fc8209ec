#pragma once
// The client of the host's dock-badge channel: one unread count per tab, and the window's
// badge shows their sum. Every change sends the total as a 64-bit "setBadge" event that
// nothing waits for; a host without the channel simply shows no badge.
#include <cstdint>
#include <map>
#include <string>

#include "channel/method_channel.h"

namespace zephra::app {

class BadgeAggregator {
public:
    explicit BadgeAggregator(channel::BinaryMessenger& messenger);

    // Replaces the tab's count and sends the new total.
    void update(const std::string& tabId, std::int64_t count);
    // Forgets the tab's count (none is fine) and sends the new total.
    void remove(const std::string& tabId);
    std::int64_t total() const;

private:
    void _flush();

    channel::MethodChannel channel_;
    std::map<std::string, std::int64_t> _counts;
};

}  // namespace zephra::app
