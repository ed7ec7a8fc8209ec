#pragma once
// The desktop window manager and taskbar calls the host makes, behind one table so tests
// can watch them (they still call through to the system).
#include <windows.h>
#include <dwmapi.h>
#include <shobjidl.h>

namespace zephra::host::win32 {

inline constexpr DWORD dwmImmersiveDarkMode = 20;
inline constexpr DWORD dwmCaptionColor = 35;
inline constexpr DWORD dwmTextColor = 36;

struct ShellCalls {
    HRESULT (*setWindowAttribute)(HWND window, DWORD attribute, const void* value, DWORD size);
    HRESULT (*extendFrameIntoClientArea)(HWND window, const MARGINS* margins);
    HRESULT (*setOverlayIcon)(ITaskbarList3* taskbar, HWND window, HICON icon, const wchar_t* description);
};

ShellCalls& shellCalls();
// The table that calls the system directly.
ShellCalls systemShellCalls();

}  // namespace zephra::host::win32
