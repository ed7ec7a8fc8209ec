#include "app/theme/theme_mode.h"

#include <nlohmann/json.hpp>

#include "app/theme/css_text.h"

namespace zephra::app {

namespace {

constexpr std::string_view lightName = "light";
constexpr std::string_view darkName = "dark";

}  // namespace

template <std::same_as<nlohmann::ordered_json> Json>
std::optional<ThemeMode> parseThemeMode(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return parseThemeMode(std::string_view(value.template get_ref<const std::string&>()));
}
template std::optional<ThemeMode> parseThemeMode(const nlohmann::ordered_json& value);

std::optional<ThemeMode> parseThemeMode(std::string_view text) {
    const std::string mode = trimmedLowerCase(text);
    if (mode == lightName) return ThemeMode::light;
    if (mode == darkName) return ThemeMode::dark;
    return std::nullopt;
}

std::string_view themeModeName(ThemeMode mode) {
    return mode == ThemeMode::dark ? darkName : lightName;
}

}  // namespace zephra::app
