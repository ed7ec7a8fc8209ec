#pragma once
// The badge through the host's dock-badge channel.
#include "app/badge/badge_backend.h"
#include "channel/method_channel.h"

namespace zephra::app {

class NativeDockBadgeBackend : public BadgeBackend {
public:
    explicit NativeDockBadgeBackend(channel::BinaryMessenger& messenger);
    Task<void> set(std::int64_t count) override { return _set(count); }
    Task<void> clear() override { return _set(0); }

private:
    // No host handler or "not implemented": the badge just does not show. An error
    // answer is passed on.
    Task<void> _set(std::int64_t count);

    channel::MethodChannel channel_;
};

}  // namespace zephra::app
