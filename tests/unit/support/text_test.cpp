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

TEST(EscapeControlCharacters, LineBreaksControlsAndBidiControlsBecomeVisible) {
    struct Case {
        std::string text, escaped;
    } cases[] = {
        {"plain text, \u00e9\u4e2d", "plain text, \u00e9\u4e2d"},
        {"a\nb\r\tc", "a\\nb\\r\\tc"},
        {"\x1b[2K\x7f", "\\x1b[2K\\x7f"},
        {"\u0085\u2028\u2029", "\\u0085\\u2028\\u2029"},
        // Embeddings and overrides: "txt.exe" written backwards would read as "exe.txt".
        {"\u202a\u202b\u202c\u202d\u202e", "\\u202a\\u202b\\u202c\\u202d\\u202e"},
        {"zephra-ai_\u202etxt.exe", "zephra-ai_\\u202etxt.exe"},
        // Isolates.
        {"\u2066\u2067\u2068\u2069", "\\u2066\\u2067\\u2068\\u2069"},
        // Their neighbours are ordinary text; the marks LRM and RLM do not reorder a line.
        {"\u2027\u202f\u2065\u206a\u200e\u200f", "\u2027\u202f\u2065\u206a\u200e\u200f"},
        // A character cut short at the end is left as it is.
        {"x\xe2\x80", "x\xe2\x80"},
        {"x\xe2", "x\xe2"},
        {"\u009f", "\\u009f"},
        {"\xff\xe2", "\xff\xe2"},
    };
    for (const auto& c : cases) EXPECT_EQ(escapeControlCharacters(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace zephra::app
