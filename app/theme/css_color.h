#pragma once
// Reads the CSS colour forms pages send: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" and
// the rgb()/rgba() functions with commas, spaces or a slash before alpha.
#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <optional>
#include <string_view>

#include "app/color/color.h"

namespace zephra::app {

// No colour for a value that is not text, for named colours, hsl() and every
// malformed form.
// (A template only so that text never converts to a JSON value on the way in.)
template <std::same_as<nlohmann::ordered_json> Json>
std::optional<Color> parseCssColor(const Json& value);
std::optional<Color> parseCssColor(std::string_view text);

}  // namespace zephra::app
