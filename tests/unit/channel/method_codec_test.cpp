#include "channel/method_codec.h"

#include <gtest/gtest.h>

#include <limits>

namespace zephra::channel {
namespace {

struct ValueCase {
    const char* name;
    Value value;
};

std::vector<ValueCase> valueCases() {
    return {
        {"null", Value()},
        {"true", Value(true)},
        {"false", Value(false)},
        {"int32 min", Value(std::numeric_limits<std::int32_t>::min())},
        {"int32 -1", Value(std::int32_t{-1})},
        {"int64 max", Value(std::numeric_limits<std::int64_t>::max())},
        {"int64 small stays int64", Value(std::int64_t{3})},
        {"empty string", Value("")},
        {"utf8 string", Value("Zephra \xE2\x80\x99 \xF0\x9F\x9A\x80")},
        {"long string (uint16 size)", Value(std::string(300, 'x'))},
        {"very long string (uint32 size)", Value(std::string(70000, 'y'))},
        {"empty map", Value(ValueMap{})},
        {"map keeps insertion order",
         Value(ValueMap{{"z", 1}, {"a", Value(ValueMap{{"nested", "yes"}, {"n", Value()}})}, {"m", false}})},
    };
}

TEST(MethodCodec, EveryValueKindRoundTripsUnchanged) {
    for (const auto& c : valueCases()) {
        SCOPED_TRACE(c.name);
        auto decoded = decodeValue(encodeValue(c.value));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, c.value) << describe(*decoded);
        // The kind survives, not only the number.
        EXPECT_EQ(decoded->storage().index(), c.value.storage().index());
    }
}

TEST(MethodCodec, MapOrderIsPartOfTheValue) {
    Value ab(ValueMap{{"a", 1}, {"b", 2}});
    Value ba(ValueMap{{"b", 2}, {"a", 1}});
    EXPECT_FALSE(ab == ba);
    EXPECT_EQ(decodeValue(encodeValue(ba))->asMap().front().first, "b");
}

TEST(MethodCodec, MethodCallRoundTrip) {
    MethodCall call{"setTheme", Value(ValueMap{{"mode", "dark"}, {"background", "#1e293b"}})};
    auto decoded = decodeMethodCall(encodeMethodCall(call));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->method, "setTheme");
    EXPECT_EQ(decoded->argument, call.argument);
}

TEST(MethodCodec, ReplyKindsStayDistinct) {
    auto success = decodeReply(encodeSuccessReply(Value("dark")));
    EXPECT_EQ(success.kind, MethodResult::Kind::success);
    EXPECT_EQ(success.value, Value("dark"));

    auto nullSuccess = decodeReply(encodeSuccessReply(Value()));
    EXPECT_EQ(nullSuccess.kind, MethodResult::Kind::success);
    EXPECT_TRUE(nullSuccess.value.isNull());

    auto error = decodeReply(encodeErrorReply({"bad_mode", "setTheme requires mode == 'light' | 'dark'", {}}));
    EXPECT_EQ(error.kind, MethodResult::Kind::error);
    EXPECT_EQ(error.error.code, "bad_mode");
    EXPECT_EQ(error.error.message, "setTheme requires mode == 'light' | 'dark'");
    EXPECT_TRUE(error.error.details.isNull());

    EXPECT_TRUE(encodeNotImplementedReply().empty());
    EXPECT_EQ(decodeReply(encodeNotImplementedReply()).kind, MethodResult::Kind::notImplemented);
}

TEST(MethodCodec, MalformedInputIsRefused) {
    const Bytes validCall = encodeMethodCall({"show", Value()});
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"unknown tag", {0x63}},
        {"truncated int32", {3, 1, 2}},
        {"truncated int64", {4, 1, 2, 3, 4, 5, 6, 7}},
        {"string longer than buffer", {7, 10, 'a'}},
        {"uint32 size far beyond buffer", {7, 255, 0xff, 0xff, 0xff, 0x7f, 'a'}},
        {"invalid utf8", {7, 2, 0xc3, 0x28}},
        {"map with non-string key", {13, 1, 3, 0, 0, 0, 0, 0}},
        {"map count beyond buffer", {13, 200, 7, 1, 'a', 0}},
        {"trailing garbage", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decodeValue(c.bytes).has_value());
    }
    Bytes callWithGarbage = validCall;
    callWithGarbage.push_back(0);
    EXPECT_FALSE(decodeMethodCall(callWithGarbage));
    EXPECT_FALSE(decodeMethodCall(Bytes{3, 0, 0, 0, 0, 0}));  // method name must be a string
    EXPECT_EQ(decodeReply(Bytes{7}).kind, MethodResult::Kind::malformed);
    EXPECT_EQ(decodeReply(Bytes{0}).kind, MethodResult::Kind::malformed);
}

TEST(MethodCodec, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    Bytes bytes;
    for (int i = 0; i < 100000; ++i) {
        bytes.insert(bytes.end(), {13, 1, 7, 1, 'k'});
    }
    bytes.push_back(0);
    EXPECT_FALSE(decodeValue(bytes));
}

}  // namespace
}  // namespace zephra::channel
