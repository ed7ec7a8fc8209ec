#pragma once
// A named channel of method calls over a BinaryMessenger.
#include <functional>
#include <memory>
#include <string>

#include "channel/binary_messenger.h"

namespace zephra::channel {

// Answers one incoming call; the first answer wins, later ones are ignored. A responder
// dropped without an answer sends nothing.
class MethodResponder {
public:
    explicit MethodResponder(BinaryResponder respond) : respond_(std::move(respond)) {}
    void success(Value value = {}) { send(encodeSuccessReply(value)); }
    void error(std::string code, std::string message) { send(encodeErrorReply({std::move(code), std::move(message), {}})); }
    void notImplemented() { send(encodeNotImplementedReply()); }

private:
    void send(Bytes bytes) {
        if (respond_) std::exchange(respond_, nullptr)(std::move(bytes));
    }
    BinaryResponder respond_;
};

class MethodChannel {
public:
    using Handler = std::function<void(const MethodCall& call, MethodResponder& respond)>;
    using ResultCallback = std::function<void(MethodResult)>;

    MethodChannel(BinaryMessenger& messenger, std::string name);

    const std::string& name() const { return name_; }

    void invoke(const std::string& method, const Value& argument, ResultCallback onResult);
    // Sent without a reply handler: nobody waits for or reads an answer.
    void sendEvent(const std::string& method, const Value& argument);

    void setHandler(Handler handler);
    void clearHandler();

private:
    BinaryMessenger& messenger_;
    std::string name_;
};

}  // namespace zephra::channel
