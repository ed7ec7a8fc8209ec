#pragma once
// Calls on the host channels, as the application's clients treat them: a host that has no
// handler, does not implement the method or answers with an error is normal (the call is
// absorbed and queries fall back to their default); a reply that cannot be read is a real
// failure and is passed on to the caller.
#include <optional>
#include <stdexcept>

#include "app/support/task.h"
#include "channel/method_channel.h"

namespace zephra::app {

class HostCallFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The reply of one call, without interpretation.
Callback<channel::MethodResult> invokeHost(channel::MethodChannel& channel, const std::string& method,
                                           const channel::Value& argument = {});

// The answered value, or nothing when the call was absorbed; throws HostCallFailure for a
// malformed reply.
std::optional<channel::Value> valueUnlessAbsorbed(const channel::MethodResult& result);

// The answered value, or nothing when the host has no handler or does not implement the
// method; throws HostCallFailure for an error answer or a malformed reply.
std::optional<channel::Value> valueUnlessMissing(const channel::MethodResult& result);

}  // namespace zephra::app
