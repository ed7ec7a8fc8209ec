#pragma once
// Spec pages live at /<team>/<project>/specs/<id>, with an optional trailing /edit.
#include <optional>
#include <string>
#include <string_view>

namespace zephra::devserver {

struct SpecPath {
    std::string team;
    std::string project;
    std::string id;
    bool edit = false;
};

std::optional<SpecPath> parseSpecPath(std::string_view path);

}  // namespace zephra::devserver
