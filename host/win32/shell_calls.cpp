#include "host/win32/shell_calls.h"

namespace zephra::host::win32 {

ShellCalls systemShellCalls() {
    return {
        [](HWND window, DWORD attribute, const void* value, DWORD size) {
            return DwmSetWindowAttribute(window, attribute, value, size);
        },
        [](HWND window, const MARGINS* margins) { return DwmExtendFrameIntoClientArea(window, margins); },
        [](ITaskbarList3* taskbar, HWND window, HICON icon, const wchar_t* description) {
            return taskbar->SetOverlayIcon(window, icon, description);
        },
    };
}

ShellCalls& shellCalls() {
    static ShellCalls calls = systemShellCalls();
    return calls;
}

}  // namespace zephra::host::win32
