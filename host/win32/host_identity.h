/*
 * Fixed identity and first placement for the Windows host: the process mutex name, the window
 * title, and the default origin and size.
 */
#pragma once
namespace zephra::host::win32 {

inline constexpr const wchar_t* instanceMutexName = L"ai.zephra.ZephraAI";
inline constexpr const wchar_t* windowTitle = L"Zephra AI";
inline constexpr int windowOriginX = 10, windowOriginY = 10;  // 96-DPI units
inline constexpr int windowWidth = 1280, windowHeight = 720;

}  // namespace zephra::host::win32
