#pragma once
#include <string_view>

namespace zephra::app::mcp {

// True when the text holds a comment ("//" or "/*") or a trailing comma (a "," before "}" or
// "]" with only spaces, tabs and line breaks between) outside strings. One pass, no parsing.
bool isNonStandardJson(std::string_view text);

}  // namespace zephra::app::mcp
