#include "app/support/text.h"

#include <gtest/gtest.h>

namespace zephra::app {
namespace {

TEST(TrimWhitespace, UnicodeWhiteSpaceOnBothEndsAndNothingInside) {
    struct Case {
        std::string text, trimmed;
    } cases[] = {
        {"", ""},
        {" \t\n\r\v\f", ""},
        {"  a b  ", "a b"},
        {"\u00a0\u2003token\u3000\u2028", "token"},
        {"\u0085x\u0085", "x"},
        {"\ufeffx\ufeff", "x"},
        {"\u200bx", "\u200bx"},  // zero-width space is not white space
        // Bytes that are not UTF-8 are content; the white space around them still goes.
        {" zt_\xed\xa0\x80" "abc ", "zt_\xed\xa0\x80" "abc"},
        {"\xff  ", "\xff"},
        {"  \x80", "\x80"},
        {" \xe2\x80", "\xe2\x80"},  // a character cut short
    };
    for (const auto& c : cases) EXPECT_EQ(trimWhitespace(c.text), c.trimmed) << c.text;
}

}  // namespace
}  // namespace zephra::app
