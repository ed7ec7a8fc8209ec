#pragma once
#include <string_view>

namespace zephra::channel {

// Well-formed UTF-8 without NUL bytes: no overlong forms, no surrogates, nothing above
// U+10FFFF. Written out so the channel builds without GLib on every platform.
bool isValidUtf8(std::string_view text);

}  // namespace zephra::channel
