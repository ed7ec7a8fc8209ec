#pragma once
#include <string>
#include <string_view>

namespace zephra::app {

// Without leading and trailing white space, Unicode spaces included.
std::string trimWhitespace(std::string_view text);

// With A-Z as a-z and every other byte as it is: for keywords, schemes and names that only
// compare in ASCII, whatever the locale.
std::string asciiLowerCase(std::string_view text);

// For log lines of text a page or a link supplied: line breaks and other control
// characters (C0, DEL, C1, U+2028, U+2029) and the bidi controls (U+202A..U+202E,
// U+2066..U+2069) as visible escapes, so one entry stays one line, reads in the order it
// was written and cannot pass for another tag's.
std::string escapeControlCharacters(std::string_view text);

}  // namespace zephra::app
