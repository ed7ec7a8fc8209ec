#pragma once
// "\uXXXX" escapes in JSON text. The readers that mend lone surrogate halves (which
// JavaScript writes for strings cut inside a pair) before a strict parser sees them share
// this; header-only, so that the plug-ins and the application use it without linking each
// other.
#include <glib.h>

#include <cstddef>
#include <optional>
#include <string_view>

namespace zephra::common {

// The UTF-16 code unit of the "\uXXXX" escape that starts at `at`; nothing when there is none.
inline std::optional<char16_t> jsonEscapeUnit(std::string_view text, std::size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
    unsigned unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const int digit = g_ascii_xdigit_value(text[i]);
        if (digit < 0) return std::nullopt;
        unit = unit * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<char16_t>(unit);
}

inline bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace zephra::common
