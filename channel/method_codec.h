#pragma once
// Binary form of method calls and replies on the host channels.
//
// Value: one tag byte, then the payload. Sizes use one byte below 254, else 254 + uint16
// or 255 + uint32, little endian. Replies: 0 + value (success), 1 + code + message +
// details (error), and the empty message for "not implemented".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "channel/value.h"

namespace zephra::channel {

using Bytes = std::vector<std::uint8_t>;

struct MethodCall {
    std::string method;
    Value argument;
};

struct ChannelError {
    std::string code;
    std::string message;
    Value details;
};

// What a caller learns about its call. `noHandler` means nothing listens on the channel,
// which clients treat differently from an explicit "not implemented"; `malformed` is a
// reply that could not be decoded.
struct MethodResult {
    enum class Kind { success, error, notImplemented, noHandler, malformed };
    Kind kind = Kind::noHandler;
    Value value;         // success
    ChannelError error;  // error

    static MethodResult success(Value v) { return {Kind::success, std::move(v), {}}; }
    static MethodResult failure(ChannelError e) { return {Kind::error, {}, std::move(e)}; }
    static MethodResult notImplemented() { return {Kind::notImplemented, {}, {}}; }
    static MethodResult noHandler() { return {Kind::noHandler, {}, {}}; }
    static MethodResult malformed() { return {Kind::malformed, {}, {}}; }
};

Bytes encodeValue(const Value& value);
// The whole buffer must be exactly one value; nullopt for anything else.
std::optional<Value> decodeValue(const Bytes& bytes);

Bytes encodeMethodCall(const MethodCall& call);
std::optional<MethodCall> decodeMethodCall(const Bytes& bytes);

Bytes encodeSuccessReply(const Value& value);
Bytes encodeErrorReply(const ChannelError& error);
Bytes encodeNotImplementedReply();
MethodResult decodeReply(const Bytes& bytes);

}  // namespace zephra::channel
