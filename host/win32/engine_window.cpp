/*
 * Runs the engine inside the host's top-level window and carries out the host's window requests.
 * OnWindowCreated builds the view controller through the injected factory, registers the plug-in
 * libraries, opens the host channels and embeds the engine view; the window appears only with the
 * engine's first frame. HandleMessage gives the custom caption the first look at each message,
 * then the engine, then the close and session-end rules, and finally the base window. releaseAll
 * drops the channels, the taskbar interface and the controller, in that order.
 */
#include "host/win32/engine_window.h"

#include <dwmapi.h>

#include <iostream>

#include "host/core/badge_label.h"
#include "host/core/system_theme_mode.h"
#include "host/win32/badge_icon.h"
#include "host/win32/os_build.h"
#include "host/win32/plug_in_libraries.h"
#include "host/win32/shell_calls.h"
#include "host/win32/theme_registry.h"
#include "host/win32/wide_text.h"

namespace zephra::host::win32 {
namespace {

constexpr UINT dwmCompositionChanged = 0x031E;
// Makes the system recompute the non-client area, so WM_NCCALCSIZE runs again, without moving,
// resizing, reordering or activating the window.
constexpr UINT frameChangedOnly = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
constexpr const wchar_t* immersiveColorSet = L"ImmersiveColorSet";

std::wstring wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

EngineWindow::EngineWindow(EngineProject project, ViewControllerFactory createViewController)
    : project_(std::move(project)), createViewController_(std::move(createViewController)) {}

EngineWindow::~EngineWindow() { releaseAll(); }

bool EngineWindow::OnWindowCreated() {
    Win32Window::OnWindowCreated();
    const RECT frame = ClientBounds();
    viewController_ = createViewController_(frame.right - frame.left, frame.bottom - frame.top, project_);
    if (!viewController_ || !viewController_->hasEngine() || !viewController_->viewWindow()) {
        std::cerr << "Failed to create view controller." << std::endl;
        return false;
    }
    RegisterPlugInLibraries();
    // The channels need the engine's messenger, so they can only follow the controller; *this is
    // the HostWindow they act on.
    channels_ = std::make_unique<HostChannels>(viewController_->messenger(), *this);
    EmbedView(viewController_->viewWindow());

    const auto build = SystemBuildNumber();
    // When the build cannot be read, the window keeps the system frame.
    if (build && *build >= customFrameMinimumBuild) {
        customFrameActive_ = true;
        ExtendFrameIntoCaption();
        // Without this frame change, the system caption would stay until the next recalculation of
        // the frame.
        SetWindowPos(WindowHandle(), nullptr, 0, 0, 0, 0, frameChangedOnly);
    }
    // Shown with the engine's first frame, never empty.
    viewController_->setNextFrameCallback([this] { ShowHostWindow(); lifecycle_.shown(); });
    // The first frame may already be out; this makes sure the callback still fires.
    viewController_->forceRedraw();
    return true;
}

void EngineWindow::RegisterPlugInLibraries() {
    for (const auto& library : plugInLibraries) {
        void* registrar = viewController_->registrarForPlugIn(library.registrarName);
        if (library.registerWith && registrar) library.registerWith(registrar);
    }
}

void EngineWindow::OnWindowDestroyed() {
    // Also called before a window is first created; only a started window ends its life.
    const bool started = viewController_ != nullptr;
    // Each step in releaseAll resets or checks its member, so the destructor's later call finds
    // nothing left to do.
    releaseAll();
    if (started) lifecycle_.destroyed();
}

void EngineWindow::releaseAll() {
    // The channels go first because they use the controller's messenger.
    channels_.reset();
    // std::exchange clears the member before Release, so a repeated call does not release the
    // interface twice.
    if (taskbarList_) std::exchange(taskbarList_, nullptr)->Release();
    viewController_.reset();
}

void EngineWindow::ExtendFrameIntoCaption() {
    if (!WindowHandle()) return;
    const MARGINS margins{0, 0, 1, 0};
    shellCalls().extendFrameIntoClientArea(WindowHandle(), &margins);
}

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (customFrameActive_) {
        switch (message) {
            case WM_SIZE:
                // Only restoring and maximizing report a change to the channels; minimizing does
                // not.
                if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) NotifyWindowStateChanged();
                break;
            case WM_ACTIVATE:
            case dwmCompositionChanged: ExtendFrameIntoCaption(); break;
            case WM_NCCALCSIZE:
                if (wParam == TRUE) {
                    // A nonzero default answer is passed on unchanged; only with zero is the
                    // computed client rectangle grown upward.
                    if (const LRESULT result = DefWindowProcW(window, message, wParam, lParam)) return result;
                    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
                    // The caption band becomes client area, covered by the engine's view.
                    params->rgrc[0].top -= GetSystemMetricsForDpi(SM_CYCAPTION, GetDpiForWindow(window));
                    return 0;
                }
                break;
        }
    }
    // The engine sees each message before the host's own handling, and any value it returns ends
    // the processing there.
    if (viewController_) {
        if (auto result = viewController_->handleTopLevelWindowMessage(window, message, wParam, lParam)) return *result;
    }
    switch (message) {
        case WM_CLOSE:
            if (lifecycle_.closeRequested() == WindowLifecycle::CloseAction::hide) {
                ShowWindow(window, SW_HIDE);
                return 0;
            }
            break;  // quitting: the default destroys the window
        // The lifecycle decides whether the session may end; TRUE lets the system go on.
        case WM_QUERYENDSESSION: return lifecycle_.sessionEndQueried() ? TRUE : FALSE;
        case WM_ENDSESSION:
            // wParam is nonzero only when the session really ends; the window is then destroyed as
            // a quit instead of being hidden.
            if (wParam) {
                lifecycle_.quit();
                DestroyWindow(window);
            }
            break;
        case WM_SETTINGCHANGE:
            // The system sends ImmersiveColorSet when the light or dark theme changes, and only
            // that string makes the taskbar theme be read again.
            if (lParam && lstrcmpW(reinterpret_cast<const wchar_t*>(lParam), immersiveColorSet) == 0) NotifyTaskbarThemeChanged();
            break;
        case WM_FONTCHANGE:
            if (viewController_) viewController_->reloadSystemFonts();
            break;
    }
    return Win32Window::HandleMessage(window, message, wParam, lParam);
}

void EngineWindow::NotifyWindowStateChanged() {
    if (channels_) channels_->notifyWindowStateChanged(isWindowMaximized());
}

void EngineWindow::NotifyTaskbarThemeChanged() {
    if (channels_) channels_->notifyTaskbarThemeChanged(taskbarThemeMode());
}

void EngineWindow::showWindow() {
    HWND window = WindowHandle();
    if (!window) return;
    // A minimized window is restored rather than only shown, so it returns at its previous size.
    ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(window);
    lifecycle_.shown();
}

void EngineWindow::hideWindow() {
    if (!WindowHandle()) return;
    ShowWindow(WindowHandle(), SW_HIDE);
    lifecycle_.hidden();
}

void EngineWindow::startDrag() {
    if (!WindowHandle()) return;
    // Releasing the mouse capture first lets the simulated caption click start the system's move
    // loop.
    ReleaseCapture();
    // The system's move loop runs inside this call until the button is released.
    SendMessageW(WindowHandle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void EngineWindow::minimizeWindow() {
    if (WindowHandle()) ShowWindow(WindowHandle(), SW_MINIMIZE);
}

void EngineWindow::maximizeRestore() {
    if (WindowHandle()) ShowWindow(WindowHandle(), IsZoomed(WindowHandle()) ? SW_RESTORE : SW_MAXIMIZE);
}

void EngineWindow::requestClose() {
    // The message is posted rather than sent, so the close goes through the WM_CLOSE rule in
    // HandleMessage after the caller returns.
    if (WindowHandle()) PostMessageW(WindowHandle(), WM_CLOSE, 0, 0);
}

bool EngineWindow::isWindowMaximized() const { return WindowHandle() && IsZoomed(WindowHandle()); }

void EngineWindow::quit() {
    lifecycle_.quit();
    if (WindowHandle()) DestroyWindow(WindowHandle());
}

void EngineWindow::applyTitleBarTheme(const TitleBarTheme& theme) {
    HWND window = WindowHandle();
    if (!window) return;
    const DWORD dark = theme.dark ? 1 : 0;
    const COLORREF caption = RGB(theme.caption.red, theme.caption.green, theme.caption.blue);
    const COLORREF text = RGB(theme.captionText.red, theme.captionText.green, theme.captionText.blue);
    // Where the system lacks an attribute the call fails without effect.
    shellCalls().setWindowAttribute(window, dwmImmersiveDarkMode, &dark, sizeof dark);
    shellCalls().setWindowAttribute(window, dwmCaptionColor, &caption, sizeof caption);
    shellCalls().setWindowAttribute(window, dwmTextColor, &text, sizeof text);
}

std::string EngineWindow::taskbarThemeMode() const {
    return host::taskbarThemeMode(readPersonalizeValue(systemUsesLightThemeValue));
}

void EngineWindow::UpdateTaskbarBadge(std::int64_t count) {
    HWND window = WindowHandle();
    if (!window) return;
    // The taskbar interface is created on the first badge update and kept until releaseAll.
    if (!taskbarList_) {
        ITaskbarList3* created = nullptr;
        if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                    reinterpret_cast<void**>(&created))) ||
            !created) {
            return;  // the next update tries again
        }
        taskbarList_ = created;
        taskbarList_->HrInit();
    }
    // A count of zero or less gives a null icon, which is passed on together with the description.
    HICON icon = RenderBadgeIcon(count);
    const std::wstring description = wide(badgeDescription(count));
    shellCalls().setOverlayIcon(taskbarList_, window, icon, description.c_str());
    if (icon) DestroyIcon(icon);  // the shell keeps its own copy
}

}  // namespace zephra::host::win32
