#pragma once
// Transport of raw channel messages between the host and the application.
#include <functional>
#include <optional>
#include <string>

#include "channel/method_codec.h"

namespace zephra::channel {

// nullopt: no handler listens on the channel at the other end.
using BinaryReply = std::function<void(std::optional<Bytes>)>;
using BinaryResponder = std::function<void(Bytes)>;
using BinaryHandler = std::function<void(const Bytes& message, BinaryResponder respond)>;

class BinaryMessenger {
public:
    virtual ~BinaryMessenger() = default;
    // `onReply` may be empty for events nobody waits for.
    virtual void send(const std::string& channel, Bytes message, BinaryReply onReply) = 0;
    // An empty handler removes the channel's handler.
    virtual void setHandler(const std::string& channel, BinaryHandler handler) = 0;
};

}  // namespace zephra::channel
