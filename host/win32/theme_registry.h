#pragma once
// The current user's theme settings under Software\Microsoft\Windows\CurrentVersion\Themes\Personalize.
#include <cstdint>
#include <optional>

namespace zephra::host::win32 {

inline constexpr const wchar_t* personalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr const wchar_t* appsUseLightThemeValue = L"AppsUseLightTheme";
inline constexpr const wchar_t* systemUsesLightThemeValue = L"SystemUsesLightTheme";

// The 32-bit value, or nothing when the key or value is missing or of another type.
std::optional<std::uint32_t> readPersonalizeValue(const wchar_t* valueName);

}  // namespace zephra::host::win32
