#pragma once
#include <string>
#include <string_view>

namespace zephra::app {

// Without leading and trailing white space, Unicode spaces included.
std::string trimWhitespace(std::string_view text);

}  // namespace zephra::app
