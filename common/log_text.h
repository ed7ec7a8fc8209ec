#pragma once
// Text that others supplied (a page, a link, the update feed) inside one log line. The
// application and the plug-ins both log such text; header-only, so that neither links the
// other.
#include <string>
#include <string_view>

namespace zephra::common {

// Line breaks and other control characters (C0, DEL, C1, U+2028, U+2029) as visible
// escapes, so one entry stays one line and cannot pass for another tag's; the bidi
// embeddings, overrides and isolates (U+202A–U+202E, U+2066–U+2069) too, so that the line
// reads in the order it was written.
inline std::string escapeControlCharacters(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    const auto at = [&text](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned byte = at(i);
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
        if (byte == 0xc2 && at(i + 1) >= 0x80 && at(i + 1) <= 0x9f) {
            out += "\\u00";
            out += hex[at(i + 1) >> 4];
            out += hex[at(i + 1) & 0xf];
            ++i;
            continue;
        }
        // U+2028, U+2029 and U+202A..U+202E are E2 80 A8..AE; U+2066..U+2069 are E2 81 A6..A9.
        const unsigned last = at(i + 2);
        const bool escaped = byte == 0xe2 && ((at(i + 1) == 0x80 && last >= 0xa8 && last <= 0xae) ||
                                              (at(i + 1) == 0x81 && last >= 0xa6 && last <= 0xa9));
        if (escaped) {
            const unsigned codePoint = ((at(i + 1) & 0x3f) << 6 | (last & 0x3f)) + 0x2000;
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += hex[(codePoint >> shift) & 0xf];
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace zephra::common
