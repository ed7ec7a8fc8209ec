#include "app/bridge/bridge_args.h"

#include <gtest/gtest.h>

namespace zephra::app {
namespace {

Json j(const char* text) { return Json::parse(text); }

TEST(BridgeArgs, NormalizeTakesOnlyAFirstObject) {
    struct Case {
        const char* list;
        const char* expected;
    } cases[] = {
        {R"([])", R"({})"},
        {R"([[1,2]])", R"({})"},
        {R"([3])", R"({})"},
        {R"(["text"])", R"({})"},
        {R"([null])", R"({})"},
        {R"([{"z":1,"a":{"n":[1]}}, {"ignored":true}])", R"({"z":1,"a":{"n":[1]}})"},
        {R"({"not":"a list"})", R"({})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(normalizeBridgeArgs(j(c.list)).dump(), j(c.expected).dump());  // order kept
    }
}

TEST(BridgeArgs, AsInt) {
    struct Case {
        const char* value;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"3", 3}, {"3.0", 3}, {"-1", -1}, {"0", 0}, {"2.5", std::nullopt}, {R"("3")", 3}, {R"(" 3 ")", 3},
        {R"("+7")", 7}, {R"("-1")", -1}, {R"("0x1F")", 31}, {R"("-0x10")", -16}, {R"("2.5")", std::nullopt},
        {R"("")", std::nullopt}, {R"("0x")", std::nullopt}, {R"("3a")", std::nullopt}, {R"("++3")", std::nullopt},
        {R"("99999999999999999999")", std::nullopt}, {"true", std::nullopt}, {"null", std::nullopt},
        {"[3]", std::nullopt}, {R"({"n":3})", std::nullopt}, {"1e300", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(_asInt(j(c.value)), c.expected);
    }
}

TEST(BridgeArgs, AsBool) {
    struct Case {
        const char* value;
        std::optional<bool> expected;
    } cases[] = {
        {"true", true}, {"false", false}, {R"("TRUE ")", true}, {R"(" False")", false}, {R"("yes")", std::nullopt},
        {"1", std::nullopt}, {"null", std::nullopt}, {R"("")", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(_asBool(j(c.value)), c.expected);
    }
}

}  // namespace
}  // namespace zephra::app
