#pragma once
// Who the program is to the desktop.
namespace zephra::host {

inline constexpr const char* applicationId = "ai.zephra.ZephraAI";
inline constexpr const char* desktopEntryId = "ai.zephra.ZephraAI.desktop";
inline constexpr const char* windowTitle = "Zephra AI";
inline constexpr int windowWidth = 1280;
inline constexpr int windowHeight = 720;

}  // namespace zephra::host
