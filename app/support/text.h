#pragma once
#include <string>
#include <string_view>

#include "common/log_text.h"

namespace zephra::app {

// Without leading and trailing white space, Unicode spaces included.
std::string trimWhitespace(std::string_view text);

// With A-Z as a-z and every other byte as it is: for keywords, schemes and names that only
// compare in ASCII, whatever the locale.
std::string asciiLowerCase(std::string_view text);

// For log lines of text a page or a link supplied; the plug-ins share it.
using common::escapeControlCharacters;

}  // namespace zephra::app
