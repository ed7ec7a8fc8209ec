#pragma once
// Server-side text that ends up in HTML: escaping and filling {{name}} placeholders.
#include <map>
#include <string>
#include <string_view>

namespace zephra::devserver {

// Safe inside element text and inside quoted attribute values.
std::string escapeHtml(std::string_view text);

// Replaces each {{key}} whose key is in `values` with the escaped value, in one pass, so a
// value that itself looks like a placeholder stays literal. Unknown placeholders are kept.
std::string fillTemplate(std::string_view text, const std::map<std::string, std::string>& values);

}  // namespace zephra::devserver
