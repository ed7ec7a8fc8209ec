// libFuzzer entry over every decoder of the channel codec. Whatever a decoder accepts, the
// encoder writes again in a form that decodes to the same thing, and that form is stable.
// fuzz-sources: channel/method_codec.cpp channel/value.cpp channel/utf8.cpp
// fuzz-packages: glib-2.0
#include <cstddef>
#include <cstdint>

#include "channel/method_codec.h"

namespace {

using namespace zephra::channel;

void require(bool holds) {
    if (!holds) __builtin_trap();
}

bool sameError(const ChannelError& a, const ChannelError& b) {
    return a.code == b.code && a.message == b.message && a.details == b.details;
}

void valueRoundTrip(const Bytes& bytes) {
    const auto value = decodeValue(bytes);
    if (!value) return;
    const Bytes again = encodeValue(*value);
    require(decodeValue(again) == value);
    require(encodeValue(*decodeValue(again)) == again);
}

void methodCallRoundTrip(const Bytes& bytes) {
    const auto call = decodeMethodCall(bytes);
    if (!call) return;
    const Bytes again = encodeMethodCall(*call);
    const auto decoded = decodeMethodCall(again);
    require(decoded && decoded->method == call->method && decoded->argument == call->argument);
    require(encodeMethodCall(*decoded) == again);
}

// A reply is success, error or "not implemented" (the empty message only); "no handler" is
// the messenger's word, never the bytes'.
void replyRoundTrip(const Bytes& bytes) {
    const MethodResult reply = decodeReply(bytes);
    require(reply.kind != MethodResult::Kind::noHandler);
    require((reply.kind == MethodResult::Kind::notImplemented) == bytes.empty());
    if (reply.kind == MethodResult::Kind::success) {
        const Bytes again = encodeSuccessReply(reply.value);
        const MethodResult decoded = decodeReply(again);
        require(decoded.kind == MethodResult::Kind::success && decoded.value == reply.value);
        require(encodeSuccessReply(decoded.value) == again);
    } else if (reply.kind == MethodResult::Kind::error) {
        const Bytes again = encodeErrorReply(reply.error);
        const MethodResult decoded = decodeReply(again);
        require(decoded.kind == MethodResult::Kind::error && sameError(decoded.error, reply.error));
        require(encodeErrorReply(decoded.error) == again);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes bytes(data, data + size);
    valueRoundTrip(bytes);
    methodCallRoundTrip(bytes);
    replyRoundTrip(bytes);
    return 0;
}
