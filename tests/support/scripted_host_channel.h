#pragma once
// The host's end of one channel for application-side tests: records the calls it gets and
// answers each of them as the test scripted.
#include <string>
#include <vector>

#include "channel/messenger_link.h"
#include "channel/method_channel.h"
#include "tests/support/manual_main_loop.h"

namespace zephra::testing {

enum class HostReply { noHandler, notImplemented, error, value, noValue, malformed };

struct ScriptedHostChannel {
    explicit ScriptedHostChannel(const char* channelName) : name(channelName), channel(link.hostEnd(), channelName) {}

    std::string name;
    ManualMainLoop loop;
    channel::MessengerLink link{loop.post()};
    channel::MethodChannel channel;
    std::vector<std::string> calls;
    std::vector<channel::Value> arguments;  // one for each of `calls`

    void answer(HostReply reply, channel::Value value = {}) {
        if (reply == HostReply::noHandler) return channel.clearHandler();
        if (reply == HostReply::malformed) {
            link.hostEnd().setHandler(name, [](const channel::Bytes&, channel::BinaryResponder r) { r({9, 9}); });
            return;
        }
        channel.setHandler([this, reply, value](const channel::MethodCall& call, channel::MethodResponder& r) {
            calls.push_back(call.method);
            arguments.push_back(call.argument);
            switch (reply) {
                case HostReply::notImplemented: return r.notImplemented();
                case HostReply::error: return r.error("boom", "host failed");
                case HostReply::value: return r.success(value);
                default: return r.success();
            }
        });
    }

    // A host event, as the host sends it: without waiting for an answer.
    void send(const std::string& method, const channel::Value& argument) {
        channel.sendEvent(method, argument);
        loop.runAll();
    }
};

}  // namespace zephra::testing
