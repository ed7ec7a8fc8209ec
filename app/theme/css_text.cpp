#include "app/theme/css_text.h"

#include "app/support/text.h"

namespace zephra::app {

std::string trimmedLowerCase(std::string_view text) {
    // ASCII only: every letter CSS gives meaning to is ASCII.
    return asciiLowerCase(trimWhitespace(text));
}

}  // namespace zephra::app
