#pragma once
// The page's light or dark appearance.
#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <optional>
#include <string_view>

namespace zephra::app {

enum class ThemeMode { light, dark };

// "light" or "dark" in any letter case with white space around; anything else,
// including a value that is not text, is no mode.
// (A template only so that text never converts to a JSON value on the way in.)
template <std::same_as<nlohmann::ordered_json> Json>
std::optional<ThemeMode> parseThemeMode(const Json& value);
std::optional<ThemeMode> parseThemeMode(std::string_view text);

// "light" or "dark", as the host's theme channel expects it.
std::string_view themeModeName(ThemeMode mode);

}  // namespace zephra::app
