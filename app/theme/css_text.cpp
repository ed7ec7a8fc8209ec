#include "app/theme/css_text.h"

#include "app/support/text.h"

namespace zephra::app {

std::string trimmedLowerCase(std::string_view text) {
    std::string result = trimWhitespace(text);
    // ASCII only: every letter CSS gives meaning to is ASCII.
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

}  // namespace zephra::app
