// Seeded random and mutated inputs for the decoders: they must refuse or accept, never
// crash or read out of bounds (run the suite under ASan to see the latter).
#include <gtest/gtest.h>

#include <random>

#include "channel/method_codec.h"

namespace zephra::channel {
namespace {

constexpr int iterations = 20000;

void decodeEverything(const Bytes& bytes) {
    auto value = decodeValue(bytes);
    if (value) {
        EXPECT_EQ(decodeValue(encodeValue(*value)), value);  // whatever decodes survives a round trip
    }
    (void)decodeMethodCall(bytes);
    (void)decodeReply(bytes);
}

TEST(CodecFuzz, RandomBytes) {
    std::mt19937 rng(20261216);
    std::uniform_int_distribution<int> length(0, 64), byte(0, 255);
    for (int i = 0; i < iterations; ++i) {
        Bytes bytes(length(rng));
        for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(rng));
        decodeEverything(bytes);
    }
}

TEST(CodecFuzz, MutatedValidMessages) {
    const Bytes seeds[] = {
        encodeMethodCall({"setTheme", Value(ValueMap{{"mode", "dark"}, {"background", "rgb(1, 2, 3)"}})}),
        encodeMethodCall({"setBadge", Value(ValueMap{{"count", std::int64_t{150}}})}),
        encodeErrorReply({"bad_args", "setTheme expects a map argument", {}}),
        encodeSuccessReply(Value(ValueMap{{"a", Value(ValueMap{{"b", Value(ValueMap{{"c", true}})}})}})),
    };
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> byte(0, 255), op(0, 2);
    for (int i = 0; i < iterations; ++i) {
        Bytes bytes = seeds[i % std::size(seeds)];
        const int edits = 1 + i % 4;
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            std::size_t at = std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(rng);
            switch (op(rng)) {
                case 0: bytes[at] = static_cast<std::uint8_t>(byte(rng)); break;
                case 1: bytes.resize(at); break;
                default: bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<std::uint8_t>(byte(rng)));
            }
        }
        decodeEverything(bytes);
    }
}

}  // namespace
}  // namespace zephra::channel
