#pragma once
#include <cstdint>
#include <optional>

namespace zephra::host::win32 {

inline constexpr std::uint32_t customFrameMinimumBuild = 22000;  // Windows 11

// The build number the system reports through "RtlGetVersion" (not subject to the
// compatibility shims of GetVersionEx); nothing when it cannot be asked.
std::optional<std::uint32_t> SystemBuildNumber();

}  // namespace zephra::host::win32
