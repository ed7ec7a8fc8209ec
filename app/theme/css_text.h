#pragma once
// CSS keywords and colours compare without surrounding white space and letter case.
#include <string>
#include <string_view>

namespace zephra::app {

std::string trimmedLowerCase(std::string_view text);

}  // namespace zephra::app
