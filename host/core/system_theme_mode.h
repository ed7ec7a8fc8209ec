#pragma once
// The taskbar theme from the desktop's "uses light theme" setting: light unless the
// setting could be read and is 0.
#include <cstdint>
#include <optional>
#include <string>

namespace zephra::host {

inline std::string taskbarThemeMode(std::optional<std::uint32_t> systemUsesLightTheme) {
    return systemUsesLightTheme && *systemUsesLightTheme == 0 ? "dark" : "light";
}

}  // namespace zephra::host
