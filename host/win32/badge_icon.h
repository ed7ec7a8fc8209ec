#pragma once
// The taskbar's unread badge: a 16 x 16 red disc with the count in white, drawn with GDI.
#include <windows.h>

#include <cstdint>

namespace zephra::host::win32 {

inline constexpr int badgeIconPixels = 16;  // whatever the DPI
inline constexpr COLORREF badgeDiscColor = RGB(220, 38, 38);

// A new icon for a count of 1 or more (the caller destroys it); null for 0 or less.
HICON RenderBadgeIcon(std::int64_t count);

}  // namespace zephra::host::win32
