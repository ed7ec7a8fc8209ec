/*
 * Decides on the raw text with a single inside-string flag; inside a string a backslash skips the
 * next byte, so an escaped quote does not end the string.
 */
#include "app/mcp_config/non_standard_json.h"

namespace zephra::app::mcp {
namespace {

// True only when the next byte that is not white space closes a container: ", ]" is, while ", 1"
// and a comma at the end of the text are not.
bool closesAfterWhitespace(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '}' || c == ']') return true;
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return false;
}

}  // namespace

bool isNonStandardJson(std::string_view text) {
    bool insideString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (insideString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                insideString = false;
            }
        } else if (c == '"') {
            insideString = true;
        } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
            return true;
        } else if (c == ',' && closesAfterWhitespace(text, i + 1)) {
            return true;
        }
    }
    return false;
}

}  // namespace zephra::app::mcp
