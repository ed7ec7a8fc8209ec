#include "app/support/host_call.h"

namespace zephra::app {

using channel::MethodResult;

Callback<MethodResult> invokeHost(channel::MethodChannel& channel, const std::string& method, const channel::Value& argument) {
    return Callback<MethodResult>([&channel, method, argument](std::function<void(MethodResult)> done) {
        channel.invoke(method, argument, std::move(done));
    });
}

std::optional<channel::Value> valueUnlessAbsorbed(const MethodResult& result) {
    switch (result.kind) {
        case MethodResult::Kind::success: return result.value;
        case MethodResult::Kind::error:
        case MethodResult::Kind::notImplemented:
        case MethodResult::Kind::noHandler: return std::nullopt;
        case MethodResult::Kind::malformed: break;
    }
    throw HostCallFailure("the host's reply could not be read");
}

std::optional<channel::Value> valueUnlessMissing(const MethodResult& result) {
    if (result.kind == MethodResult::Kind::error) {
        throw HostCallFailure(result.error.code + ": " + result.error.message);
    }
    return valueUnlessAbsorbed(result);
}

}  // namespace zephra::app
