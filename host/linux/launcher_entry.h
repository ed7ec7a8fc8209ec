#pragma once
// The desktop's unread count on the launcher icon: the LauncherEntry "Update" signal that
// docks and panels listen for on the session bus.
#include <cstdint>
#include <string>

namespace zephra::host {

inline constexpr const char* launcherEntryInterface = "com.canonical.Unity.LauncherEntry";
inline constexpr const char* launcherEntryObjectPath = "/ai/zephra/ZephraAI/LauncherEntry";

// Emits on the session bus; failures (no bus) are ignored.
void publishLauncherCount(const std::string& desktopEntryId, std::int64_t count);

}  // namespace zephra::host
