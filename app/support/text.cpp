#include "app/support/text.h"

#include <glib.h>

namespace zephra::app {

std::string trimWhitespace(std::string_view text) {
    std::string copy(text);
    if (!g_utf8_validate(copy.c_str(), static_cast<gssize>(copy.size()), nullptr)) return copy;
    const char* begin = copy.c_str();
    const char* end = begin + copy.size();
    auto isSpace = [](gunichar c) { return g_unichar_isspace(c) || c == 0xFEFF; };
    while (begin < end && isSpace(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
    while (end > begin) {
        const char* previous = g_utf8_find_prev_char(begin, end);
        if (!previous || !isSpace(g_utf8_get_char(previous))) break;
        end = previous;
    }
    return std::string(begin, end);
}

}  // namespace zephra::app
