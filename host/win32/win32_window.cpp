#include "host/win32/win32_window.h"

#include "host/win32/engine_view.h"
#include "host/win32/shell_calls.h"
#include "host/win32/theme_registry.h"

namespace zephra::host::win32 {
namespace {

constexpr const wchar_t* hostWindowClass = L"ZEPHRA_AI_HOST_WINDOW";
constexpr int applicationIconResource = 101;
constexpr UINT dwmColorizationColorChanged = 0x0320;

int activeWindowCount = 0;
bool windowClassRegistered = false;

void unregisterWindowClass() {
    // Fails while a window of the class is still being destroyed; the flag stays then.
    if (UnregisterClassW(hostWindowClass, GetModuleHandleW(nullptr))) windowClassRegistered = false;
}

void enableNonClientDpiScaling(HWND window) {
    using Function = BOOL(WINAPI*)(HWND);
    HMODULE user32 = GetModuleHandleW(L"User32.dll");
    if (!user32) return;
    if (auto enable = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")))) {
        enable(window);
    }
}

}  // namespace

void ApplySystemDarkMode(HWND window) {
    const auto appsUseLight = readPersonalizeValue(appsUseLightThemeValue);
    if (!appsUseLight) return;
    const DWORD dark = *appsUseLight == 0 ? 1 : 0;
    shellCalls().setWindowAttribute(window, dwmImmersiveDarkMode, &dark, sizeof dark);
}

Win32Window::Win32Window() { ++activeWindowCount; }

Win32Window::~Win32Window() {
    --activeWindowCount;
    DestroyHostWindow();
}

bool Win32Window::CreateHostWindow(const std::wstring& title, Point origin, Size size) {
    DestroyHostWindow();
    if (!windowClassRegistered) {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(applicationIconResource));
        windowClass.lpszClassName = hostWindowClass;
        RegisterClassW(&windowClass);
        windowClassRegistered = true;
    }
    const POINT pixelOrigin{origin.x, origin.y};
    const double scale = EngineDpiForMonitor(MonitorFromPoint(pixelOrigin, MONITOR_DEFAULTTONEAREST)) / 96.0;
    HWND window = CreateWindowExW(0, hostWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, static_cast<int>(origin.x * scale),
                                  static_cast<int>(origin.y * scale), static_cast<int>(size.width * scale),
                                  static_cast<int>(size.height * scale), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) return false;
    ApplySystemDarkMode(window);
    return OnWindowCreated();
}

bool Win32Window::ShowHostWindow() { return ShowWindow(windowHandle_, SW_SHOWNORMAL); }

void Win32Window::DestroyHostWindow() {
    OnWindowDestroyed();
    if (windowHandle_) {
        DestroyWindow(windowHandle_);
        windowHandle_ = nullptr;
    }
    if (activeWindowCount == 0 && windowClassRegistered) unregisterWindowClass();
}

void Win32Window::EmbedView(HWND child) {
    contentHandle_ = child;
    SetWindowLongPtrW(child, GWL_STYLE, (GetWindowLongPtrW(child, GWL_STYLE) & ~WS_POPUP) | WS_CHILD | WS_VISIBLE);
    SetParent(child, windowHandle_);
    const RECT bounds = ClientBounds();
    MoveWindow(child, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
    SetFocus(child);
}

RECT Win32Window::ClientBounds() const {
    RECT bounds{};
    GetClientRect(windowHandle_, &bounds);
    return bounds;
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            windowHandle_ = nullptr;
            DestroyHostWindow();
            if (quitOnDestroy_) PostQuitMessage(0);
            return 0;
        case WM_SIZE:
            if (contentHandle_) {
                const RECT bounds = ClientBounds();
                MoveWindow(contentHandle_, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
            }
            return 0;
        case WM_ACTIVATE:
            if (contentHandle_) SetFocus(contentHandle_);
            return 0;
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case dwmColorizationColorChanged:
            ApplySystemDarkMode(window);
            return 0;
    }
    // Once the handle is cleared (destruction under way) the message still gets its default.
    return DefWindowProcW(windowHandle_ ? windowHandle_ : window, message, wParam, lParam);
}

LRESULT CALLBACK Win32Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->windowHandle_ = window;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        // The object may go before the native window's last message arrives.
        if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return self->HandleMessage(window, message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace zephra::host::win32
