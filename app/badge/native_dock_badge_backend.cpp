#include "app/badge/native_dock_badge_backend.h"

#include "app/support/host_call.h"
#include "channel/engine_context.h"

namespace zephra::app {

NativeDockBadgeBackend::NativeDockBadgeBackend(channel::BinaryMessenger& messenger) : channel_(messenger, dockBadgeChannelName) {}

Task<void> NativeDockBadgeBackend::_set(std::int64_t count) {
    // The channel carries 32-bit counts as int32 and anything larger as int64.
    channel::Value value = count >= INT32_MIN && count <= INT32_MAX ? channel::Value(static_cast<std::int32_t>(count)) : channel::Value(count);
    channel::ValueMap argument;
    argument.emplace_back("count", value);
    valueUnlessMissing(co_await invokeHost(channel_, "setBadge", std::move(argument)));
}

}  // namespace zephra::app
