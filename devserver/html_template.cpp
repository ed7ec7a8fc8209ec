#include "devserver/html_template.h"

namespace zephra::devserver {

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string fillTemplate(std::string_view text, const std::map<std::string, std::string>& values) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find("{{", pos);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find("}}", open + 2);
        if (close == std::string_view::npos) break;
        out.append(text.substr(pos, open - pos));
        const auto found = values.find(std::string(text.substr(open + 2, close - open - 2)));
        if (found != values.end()) {
            out += escapeHtml(found->second);
            pos = close + 2;
        } else {
            // Keep the braces and look again right after them: "{{{{x}}" still fills x.
            out.append("{{");
            pos = open + 2;
        }
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace zephra::devserver
