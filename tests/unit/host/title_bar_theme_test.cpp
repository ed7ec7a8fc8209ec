/*
 * Runs two tables of cases through the title-bar colour parser and the setTheme argument reader.
 * Each case pairs an input with the colour, theme or error code it should produce, and one loop
 * per test checks every case. SCOPED_TRACE labels any failure with the case's text or name.
 */
#include "host/core/title_bar_theme.h"

#include <gtest/gtest.h>

namespace zephra::host {
namespace {

using channel::Value;
using channel::ValueMap;

// The cases expect these rules. Hex takes 3 or 6 digits in either case, after trimming spaces,
// tabs, newlines, carriage returns and form feeds, but not a vertical tab. The rgb or rgba name is
// read in any case, and components may be split by commas, spaces or slashes. Values above 255
// clamp to 255, even huge ones. A percent sign is dropped, so "50%" gives 50. Components past the
// third are ignored, and a missing ")" reads to the end. Fractions, negatives, fewer than three
// components and other colour forms give nothing.
TEST(ParseBackgroundColor, Cases) {
    struct Case {
        const char* text;
        std::optional<Rgb> expected;
    } cases[] = {
        {" #ABC ", Rgb{170, 187, 204}},
        {"\t#abc\n", Rgb{170, 187, 204}},
        {"#1e293b", Rgb{30, 41, 59}},
        {"#1E293B", Rgb{30, 41, 59}},
        {"#1e293bff", std::nullopt},
        {"#12345", std::nullopt},
        {"#ggg", std::nullopt},
        {"#", std::nullopt},
        {"", std::nullopt},
        {" \r\f ", std::nullopt},
        {"\v#abc", std::nullopt},  // vertical tab is not trimmed
        {"rgba(10, 20, 30, 0.5)", Rgb{10, 20, 30}},
        {"RGB(1 2 3)", Rgb{1, 2, 3}},
        {"rgb(1/2/3)", Rgb{1, 2, 3}},
        {"rgb(300, 0, 0)", Rgb{255, 0, 0}},
        {"rgb(99999999999999999999, 0, 0)", Rgb{255, 0, 0}},
        {"rgb(50%, 0, 0)", Rgb{50, 0, 0}},
        {"rgb(1, 2, 3, 4, 5)", Rgb{1, 2, 3}},
        {"rgb(1, 2, 3", Rgb{1, 2, 3}},  // no ")" reads to the end
        {"rgb(10.5, 20, 30)", std::nullopt},
        {"rgb(-1, 2, 3)", std::nullopt},
        {"rgb(1, 2)", std::nullopt},
        {"rgb()", std::nullopt},
        {"rgb", std::nullopt},
        {"hsl(0, 0%, 0%)", std::nullopt},
        {"white", std::nullopt},
        {"xrgb(1, 2, 3)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto got = parseBackgroundColor(c.text);
        // Presence is asserted first, so that a mismatch stops the case before either optional is
        // dereferenced while empty.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected);
        }
    }
}

// Dark mode defaults to a background of 27,30,36 with text 240,240,240, and light mode to
// 248,250,252 with text 20,20,20. A parsable background replaces only the background, and the text
// colour still follows the mode. An unparsable or non-string background keeps the default. The
// mode must be exactly "light" or "dark" in lower case.
TEST(SetThemeArgument, ValidationAndColours) {
    struct Case {
        const char* name;
        Value argument;
        const char* errorCode;  // null: accepted
        // For rejected cases the theme is never compared, so it is left empty.
        TitleBarTheme theme;
    } cases[] = {
        {"dark default", Value(ValueMap{{"mode", "dark"}}), nullptr, {true, {27, 30, 36}, {240, 240, 240}}},
        {"light default", Value(ValueMap{{"mode", "light"}}), nullptr, {false, {248, 250, 252}, {20, 20, 20}}},
        {"page background", Value(ValueMap{{"mode", "dark"}, {"background", " #ABC "}}), nullptr,
         {true, {170, 187, 204}, {240, 240, 240}}},
        {"unparsable background keeps default", Value(ValueMap{{"mode", "light"}, {"background", "white"}}), nullptr,
         {false, {248, 250, 252}, {20, 20, 20}}},
        {"non-string background ignored", Value(ValueMap{{"mode", "dark"}, {"background", 5}}), nullptr,
         {true, {27, 30, 36}, {240, 240, 240}}},
        {"mode Dark", Value(ValueMap{{"mode", "Dark"}}), "bad_mode", {}},
        {"mode auto", Value(ValueMap{{"mode", "auto"}}), "bad_mode", {}},
        {"mode missing", Value(ValueMap{{"background", "#000"}}), "bad_mode", {}},
        {"mode not a string", Value(ValueMap{{"mode", true}}), "bad_mode", {}},
        {"plain string", Value("dark"), "bad_args", {}},
        {"null", Value(), "bad_args", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = readSetThemeArgument(c.argument);
        if (c.errorCode) {
            auto* error = std::get_if<channel::ChannelError>(&result);
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->code, c.errorCode);
            // The message follows from the code alone. Any argument that is not a map gets
            // bad_args. Any map whose mode is missing, not a string or not an exact match gets
            // bad_mode.
            EXPECT_EQ(error->message, std::string(c.errorCode) == "bad_args" ? "setTheme expects a map argument"
                                                                              : "setTheme requires mode == 'light' | 'dark'");
        } else {
            ASSERT_TRUE(std::holds_alternative<TitleBarTheme>(result));
            EXPECT_EQ(std::get<TitleBarTheme>(result), c.theme);
        }
    }
}

}  // namespace
}  // namespace zephra::host
