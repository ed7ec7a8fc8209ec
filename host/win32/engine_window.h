#pragma once
// The one top-level window: runs the engine in itself, owns the host channels and the
// taskbar interface, hides on close until the host is quitting, draws its own caption on
// Windows 11 and follows the system and page themes in its title bar.
#include <shobjidl.h>

#include <memory>
#include <utility>

#include "host/core/host_channels.h"
#include "host/core/host_window.h"
#include "host/core/window_lifecycle.h"
#include "host/win32/engine_view.h"
#include "host/win32/win32_window.h"

namespace zephra::host::win32 {

class EngineWindow : public Win32Window, public HostWindow {
public:
    EngineWindow(EngineProject project, ViewControllerFactory createViewController);
    ~EngineWindow() override;

    EngineViewController* viewController() const { return viewController_.get(); }
    bool quitting() const { return lifecycle_.quitting(); }

    // The overlay icon on the taskbar button; see HostWindow::updateTaskbarBadge.
    void UpdateTaskbarBadge(std::int64_t count);

    // HostWindow
    void showWindow() override;
    void hideWindow() override;
    void startDrag() override;
    void minimizeWindow() override;
    void maximizeRestore() override;
    void requestClose() override;
    bool isWindowMaximized() const override;
    bool customFrameActive() const override { return customFrameActive_; }
    void quit() override;
    void applyTitleBarTheme(const TitleBarTheme& theme) override;
    std::string taskbarThemeMode() const override;
    void updateTaskbarBadge(std::int64_t count) override { UpdateTaskbarBadge(count); }

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;

private:
    void RegisterPlugInLibraries();
    void ExtendFrameIntoCaption();
    void NotifyWindowStateChanged();
    void NotifyTaskbarThemeChanged();
    void releaseAll();

    bool customFrameActive_ = false;
    EngineProject project_;
    ViewControllerFactory createViewController_;
    std::unique_ptr<EngineViewController> viewController_;
    // The four channels with their handlers, created and released together.
    std::unique_ptr<HostChannels> channels_;
    ITaskbarList3* taskbarList_ = nullptr;
    WindowLifecycle lifecycle_;  // holds `quitting`
};

}  // namespace zephra::host::win32
