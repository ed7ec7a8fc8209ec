// Reading JSON text strictly or leniently, spotting comments and trailing commas, and
// writing a document back out byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/mcp_config/encode_config.h"
#include "app/mcp_config/json_tape.h"
#include "app/mcp_config/non_standard_json.h"

namespace zephra::app::mcp {
namespace {

using namespace std::string_literals;

TEST(IsNonStandardJson, CommentsAndTrailingCommasOutsideStrings) {
    struct Case {
        std::string text;
        bool expected;
    } cases[] = {
        {R"({"a": 1, "b": [2, 3]})", false},
        {"{\"a\": 1} // note", true},
        {"/* note */ {}", true},
        {"{\"a\": 1 /x}", false},  // a slash alone is no comment
        {"{\"a\": 1} /", false},   // nor is one at the end
        {R"({"a": [1, 2,]})", true},
        {"{\"a\": 1,\n\t\r }", true},
        {"{\"a\": 1,\f}", false},  // only four kinds of white space are skipped
        {"{\"a\": 1,", false},     // a comma at the end is not trailing
        {R"([1, x])", false},
        {R"({"u": "https://example.com//path"})", false},
        {R"({"u": "/* not a comment */", "v": "x,}"})", false},
        {R"({"q": "say \"//\" here"})", false},         // the escaped quote keeps the string open
        {R"({"q": "ends in a backslash\\"} // c)", true},  // an escaped backslash does not
        {R"({"q": "unterminated // )", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isNonStandardJson(c.text), c.expected);
    }
}

TEST(JsonTape, StrictAndLenientSyntax) {
    struct Case {
        std::string text;
        bool strict;
        bool lenient;
    } cases[] = {
        {"{}", true, true},
        {" [1, -2.5e3, \"x\", true, false, null] ", true, true},
        {"7", true, true},
        {"\xEF\xBB\xBF{\"a\": 1}", true, true},  // a byte-order mark is ignored
        {"{\"a\": 1,}", false, true},
        {"[1, 2, ]", false, true},
        {"// c\n{}", false, true},
        {"{\"a\": /* c */ 1}", false, true},
        {"{\"a\": 1} /* unterminated", false, false},
        {"", false, false},
        {"   ", false, false},
        {"{\"a\": 01}", false, false},
        {"{\"a\": 1.}", false, false},
        {"{\"a\": +1}", false, false},
        {"{\"a\": NaN}", false, false},
        {"{'a': 1}", false, false},
        {"{\"a\": 1} {}", false, false},
        {"{\"a\": \"tab\there\"}", false, false},  // raw control character in a string
        {"{\"a\": \"\\x\"}", false, false},
        {"{\"a\": 1}\0trailing"s, false, false},
        {"{\"a\" 1}", false, false},
        {"[1,,2]", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JsonTape::parse(c.text, JsonTape::Syntax::strict).has_value(), c.strict);
        EXPECT_EQ(JsonTape::parse(c.text, JsonTape::Syntax::lenient).has_value(), c.lenient);
    }
}

TEST(JsonTape, LastDuplicateKeyIsTheValue) {
    const auto tape = JsonTape::parse(R"({"a": 1, "b": {"c": []}, "a": "two"})", JsonTape::Syntax::strict);
    ASSERT_TRUE(tape);
    EXPECT_EQ(tape->findString(JsonTape::root, "a"), "two");
    const auto b = tape->find(JsonTape::root, "b");
    ASSERT_TRUE(b);
    EXPECT_EQ(tape->kind(*b), JsonTape::Kind::object);
    EXPECT_FALSE(tape->find(JsonTape::root, "c"));  // only direct members
}

std::string reencode(const std::string& text) {
    auto tape = JsonTape::parse(text, JsonTape::Syntax::strict);
    if (!tape) return "(not JSON)";
    const auto shared = std::make_shared<const JsonTape>(std::move(*tape));
    return encodeConfig(ConfigObject::fromTape(shared, JsonTape::root));
}

TEST(EncodeConfig, EveryKindOfValueByteForByte) {
    const std::string input =
        R"({"s":"q\" b\\ \/ \b\f\n\r\t \u0001\u001F \u007f é \u00e9 \ud83d\ude80 \udc00",)"
        R"("i":[0,-0,12345678901234567890123,-7],)"
        R"("d":[2.0,1e3,1E3,1.5e-7,1e21,1e20,0.1,-2.5,1e-400,123456789.123456789,0.000001,1e-7,-0.0,5e-324,2.50E+2],)"
        R"("b":[true,false,null],"e":{},"a":[],"n":{"x":{"y":[{},[]]}}})";
    const std::string expected = "{\n"
                                 "  \"s\": \"q\\\" b\\\\ / \\b\\f\\n\\r\\t \\u0001\\u001f \x7f é é 🚀 \\udc00\",\n"
                                 "  \"i\": [\n"
                                 "    0,\n"
                                 "    -0,\n"
                                 "    12345678901234567890123,\n"
                                 "    -7\n"
                                 "  ],\n"
                                 "  \"d\": [\n"
                                 "    2.0,\n"
                                 "    1000.0,\n"
                                 "    1000.0,\n"
                                 "    1.5e-7,\n"
                                 "    1e+21,\n"
                                 "    100000000000000000000.0,\n"
                                 "    0.1,\n"
                                 "    -2.5,\n"
                                 "    1e-400,\n"
                                 "    123456789.12345679,\n"
                                 "    0.000001,\n"
                                 "    1e-7,\n"
                                 "    -0.0,\n"
                                 "    5e-324,\n"
                                 "    250.0\n"
                                 "  ],\n"
                                 "  \"b\": [\n"
                                 "    true,\n"
                                 "    false,\n"
                                 "    null\n"
                                 "  ],\n"
                                 "  \"e\": {},\n"
                                 "  \"a\": [],\n"
                                 "  \"n\": {\n"
                                 "    \"x\": {\n"
                                 "      \"y\": [\n"
                                 "        {},\n"
                                 "        []\n"
                                 "      ]\n"
                                 "    }\n"
                                 "  }\n"
                                 "}\n";
    EXPECT_EQ(reencode(input), expected);
    EXPECT_EQ(reencode(expected), expected);  // the written form reads back to itself
}

TEST(EncodeConfig, LoneSurrogateEscapesAreKept) {
    // JavaScript writes these for a string cut inside a surrogate pair.
    EXPECT_EQ(reencode(R"({"cut": "ab\uD83D", "low": "\udE80x", "pair": "\ud83d\ude80", "both": "\ud83d\ud83d\ude80"})"),
              "{\n  \"cut\": \"ab\\ud83d\",\n  \"low\": \"\\ude80x\",\n  \"pair\": \"🚀\",\n"
              "  \"both\": \"\\ud83d🚀\"\n}\n");
    EXPECT_FALSE(JsonTape::parse(R"({"bad": "\ud83d\u12"})", JsonTape::Syntax::strict));
    // A quote inside a comment does not hide the escape from the lenient reader.
    auto lenient = JsonTape::parse("// it's \"quoted\n{\"cut\": \"\\ud83d\",}", JsonTape::Syntax::lenient);
    ASSERT_TRUE(lenient);
    EXPECT_EQ(lenient->findString(JsonTape::root, "cut"), "\xED\xA0\xBD");
}

TEST(EncodeConfig, NumberBeyondADoubleIsRefused) {
    EXPECT_THROW(JsonTape::parse(R"({"n": 1e400})", JsonTape::Syntax::strict), JsonNumberOutOfRange);
    EXPECT_THROW(JsonTape::parse("[" + std::string(400, '9') + "]", JsonTape::Syntax::lenient), JsonNumberOutOfRange);
}

TEST(EncodeConfig, EmptyDocumentAndBuiltValues) {
    EXPECT_EQ(encodeConfig(ConfigDocument{}), "{}\n");
    ConfigDocument document;
    document.set("built", {nlohmann::ordered_json::parse(R"({"k": [1, -2, 18446744073709551615, 0.5, "\u0002", {}]})")});
    EXPECT_EQ(encodeConfig(document),
              "{\n  \"built\": {\n    \"k\": [\n      1,\n      -2,\n      18446744073709551615,\n      0.5,\n"
              "      \"\\u0002\",\n      {}\n    ]\n  }\n}\n");
}

}  // namespace
}  // namespace zephra::app::mcp
