/*
 * Checks isValidUtf8 in two ways. A table of named strings pins one rule of well-formed UTF-8 per
 * row. A long randomized run compares verdicts with GLib's validator on short strings. The table
 * fixes the verdicts that matter most, such as refusing NUL, overlong forms, surrogates and code
 * points above the top, and the random run catches disagreements in corner cases the table misses.
 */
#include "channel/utf8.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using zephra::channel::isValidUtf8;

TEST(Utf8, AcceptsWellFormedAndRefusesEachKindOfFault) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    // The NUL-byte row keeps its embedded zero only because it is built with an explicit length of
    // 3. A plain literal would end at the first zero.
    const Case cases[] = {
        {"empty", "", true},
        {"ascii", "zephra", true},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x80", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"NUL byte", std::string("a\0b", 3), false},
        {"lone continuation byte", "\x80", false},
        {"truncated sequence", "\xE2\x82", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
        {"lead without continuation", "\xC3(", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.name;
}

// The codec used GLib's check before; random short byte strings must get the same verdict.
TEST(Utf8, AgreesWithGLibOnRandomBytes) {
    // The fixed seed makes every run test the same 200000 strings, so the round number printed on
    // failure reproduces the case.
    std::mt19937 random(20);
    std::uniform_int_distribution<int> length(0, 6);
    const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0, 0xED,
                                         0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0x9F, 0xA0, 0x8F, 0x90};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof interesting - 1);
    for (int round = 0; round < 200000; ++round) {
        std::string text(length(random), '\0');
        for (auto& c : text) c = static_cast<char>(interesting[pick(random)]);
        // g_utf8_validate_len is given the length, so an embedded NUL lies inside the checked
        // range and both sides must judge it, as in the NUL row above.
        ASSERT_EQ(isValidUtf8(text), static_cast<bool>(g_utf8_validate_len(text.data(), text.size(), nullptr)))
            << "bytes of length " << text.size() << " in round " << round;
    }
}

}  // namespace
