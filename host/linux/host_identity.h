#pragma once
// Who the program is to the desktop.
namespace zephra::host {

inline constexpr const char* applicationId = "ai.zephra.ZephraAI";
inline constexpr const char* desktopEntryId = "ai.zephra.ZephraAI.desktop";
inline constexpr const char* windowTitle = "Zephra AI";
inline constexpr int windowWidth = 1280;
inline constexpr int windowHeight = 720;

// The running instance on the session bus: it owns `applicationId` and takes later launches
// through this interface.
inline constexpr const char* instanceObjectPath = "/ai/zephra/ZephraAI";
inline constexpr const char* instanceInterface = "ai.zephra.ZephraAI.Instance";
inline constexpr const char* instanceActivateMethod = "Activate";  // (as arguments, s activation_token)
// The answer of an instance that is quitting: the launch should claim the name again.
inline constexpr const char* instanceQuittingError = "ai.zephra.ZephraAI.Error.Quitting";

}  // namespace zephra::host
