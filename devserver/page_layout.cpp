#include "devserver/page_layout.h"

namespace zephra::devserver {

namespace {

constexpr std::string_view htmlOpen = "<html";

struct PageParts {
    std::string_view htmlAttributes;
    std::string_view head;
    std::string_view body;
};

std::optional<PageParts> splitPage(std::string_view page) {
    PageParts parts;
    if (page.starts_with(htmlOpen)) {
        const std::size_t close = page.find('>');
        if (close == std::string_view::npos) return std::nullopt;
        parts.htmlAttributes = page.substr(htmlOpen.size(), close - htmlOpen.size());
        page.remove_prefix(close + 1);
        if (page.starts_with('\n')) page.remove_prefix(1);
    }
    const std::size_t body = page.find("<body");
    if (body == std::string_view::npos) return std::nullopt;
    parts.head = page.substr(0, body);
    parts.body = page.substr(body);
    return parts;
}

}  // namespace

std::optional<std::string> inLayout(std::string_view layout, std::string_view page) {
    const auto parts = splitPage(page);
    const std::size_t html = layout.find(htmlOpen);
    const std::size_t htmlEnd = html == std::string_view::npos ? html : layout.find('>', html);
    const std::size_t headEnd = layout.find("</head>");
    const std::size_t documentEnd = layout.find("</html>");
    if (!parts || htmlEnd == std::string_view::npos || headEnd == std::string_view::npos ||
        documentEnd == std::string_view::npos || !(htmlEnd < headEnd && headEnd < documentEnd)) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(layout.size() + page.size());
    out.append(layout.substr(0, htmlEnd)).append(parts->htmlAttributes);
    out.append(layout.substr(htmlEnd, headEnd - htmlEnd)).append(parts->head);
    out.append(layout.substr(headEnd, documentEnd - headEnd)).append(parts->body);
    if (!parts->body.ends_with('\n')) out += '\n';
    out.append(layout.substr(documentEnd));
    return out;
}

}  // namespace zephra::devserver
