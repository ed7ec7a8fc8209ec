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

std::string escapeControlCharacters(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        switch (byte) {
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            default: break;
        }
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
            continue;
        }
        // C1 controls (U+0080..U+009F) are C2 80..C2 9F.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
            out += "\\u00";
            out += hex[next >> 4];
            out += hex[next & 0xf];
            ++i;
            continue;
        }
        // U+2028, U+2029, the bidi embeddings and overrides U+202A..U+202E (E2 80 A8..AE)
        // and the isolates U+2066..U+2069 (E2 81 A6..A9): they reorder the rest of a line.
        const auto third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
        if (byte == 0xe2 && ((next == 0x80 && third >= 0xa8 && third <= 0xae) || (next == 0x81 && third >= 0xa6 && third <= 0xa9))) {
            const unsigned codePoint = 0x2000u | ((next & 0x3fu) << 6) | (third & 0x3fu);
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += hex[(codePoint >> shift) & 0xf];
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace zephra::app
