#include "app/support/text.h"

#include <glib.h>

namespace zephra::app {
namespace {

// Unicode White_Space (GLib leaves out U+000B and U+0085) and the byte-order mark.
bool isSpace(gunichar c) { return g_unichar_isspace(c) || c == 0x0B || c == 0x85 || c == 0xFEFF; }

bool valid(gunichar c) { return c != static_cast<gunichar>(-1) && c != static_cast<gunichar>(-2); }

}  // namespace

// Text that is not UTF-8 is trimmed up to its first and last undecodable byte, which count
// as content.
std::string trimWhitespace(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end) {
        const gunichar c = g_utf8_get_char_validated(begin, end - begin);
        if (!valid(c) || !isSpace(c)) break;
        begin = g_utf8_next_char(begin);
    }
    while (end > begin) {
        const char* start = end - 1;
        while (start > begin && end - start < 4 && (static_cast<unsigned char>(*start) & 0xC0) == 0x80) --start;
        const gunichar c = g_utf8_get_char_validated(start, end - start);
        if (!valid(c) || g_utf8_next_char(start) != end || !isSpace(c)) break;
        end = start;
    }
    return std::string(begin, end);
}

std::string asciiLowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = g_ascii_tolower(c);
    return lower;
}

}  // namespace zephra::app
