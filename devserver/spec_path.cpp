#include "devserver/spec_path.h"

#include <vector>

namespace zephra::devserver {

std::optional<SpecPath> parseSpecPath(std::string_view path) {
    if (!path.starts_with('/')) return std::nullopt;
    std::vector<std::string_view> segments;
    std::size_t start = 1;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view segment = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (segment.empty()) return std::nullopt;
        segments.push_back(segment);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    const bool edit = segments.size() == 5 && segments[4] == "edit";
    if ((segments.size() != 4 && !edit) || segments[2] != "specs") return std::nullopt;
    return SpecPath{std::string(segments[0]), std::string(segments[1]), std::string(segments[3]), edit};
}

}  // namespace zephra::devserver
