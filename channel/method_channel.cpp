#include "channel/method_channel.h"

#include <iostream>

namespace zephra::channel {

MethodChannel::MethodChannel(BinaryMessenger& messenger, std::string name)
    : messenger_(messenger), name_(std::move(name)) {}

void MethodChannel::invoke(const std::string& method, const Value& argument, ResultCallback onResult) {
    messenger_.send(name_, encodeMethodCall({method, argument}), [onResult = std::move(onResult)](std::optional<Bytes> reply) {
        if (!onResult) return;
        onResult(reply ? decodeReply(*reply) : MethodResult::noHandler());
    });
}

void MethodChannel::sendEvent(const std::string& method, const Value& argument) {
    messenger_.send(name_, encodeMethodCall({method, argument}), nullptr);
}

void MethodChannel::setHandler(Handler handler) {
    messenger_.setHandler(name_, [name = name_, handler = std::move(handler)](const Bytes& message, BinaryResponder respond) {
        MethodResponder responder(std::move(respond));
        auto call = decodeMethodCall(message);
        if (!call) {
            std::cerr << "Unable to construct method call from message on channel " << name << std::endl;
            responder.notImplemented();  // the empty reply
            return;
        }
        handler(*call, responder);
    });
}

void MethodChannel::clearHandler() { messenger_.setHandler(name_, nullptr); }

}  // namespace zephra::channel
