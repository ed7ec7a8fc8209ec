// libFuzzer entry over every decoder of the channel codec.
// fuzz-sources: channel/method_codec.cpp channel/value.cpp channel/utf8.cpp
// fuzz-packages: glib-2.0
#include <cstddef>
#include <cstdint>

#include "channel/method_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zephra::channel;
    const Bytes bytes(data, data + size);
    if (auto value = decodeValue(bytes)) {
        if (!(decodeValue(encodeValue(*value)) == value)) __builtin_trap();
    }
    (void)decodeMethodCall(bytes);
    (void)decodeReply(bytes);
    return 0;
}
