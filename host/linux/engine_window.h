#pragma once
// The one top-level window: builds the application into itself, owns the host channels,
// hides on close until the host is quitting, and follows the desktop and page themes.
#include <gtkmm/applicationwindow.h>
#include <gtkmm/box.h>
#include <gtkmm/gestureclick.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "channel/messenger_link.h"
#include "host/linux/app_library.h"
#include "host/core/host_channels.h"
#include "host/core/host_window.h"
#include "host/linux/system_theme_portal.h"
#include "host/linux/title_bar_style.h"
#include "host/core/window_lifecycle.h"
#include "plugins/platform_facilities.h"
#include "plugins/tray/tray_icon.h"

namespace zephra::host {

class EngineWindow : public Gtk::ApplicationWindow, public HostWindow {
public:
    EngineWindow(const Glib::RefPtr<Gtk::Application>& application, std::vector<std::string> arguments);
    ~EngineWindow() override;

    // Loads and starts the application with the platform facilities. The window shows once the application reports its root. `failed` runs, after a line
    // on stderr, when the library cannot be started or builds no root, now or later.
    void start(const std::string& appLibraryPath, plugins::PlatformFacilities facilities, std::function<void()> failed);

    // The tray icon shows the unread badge as its overlay from now on.
    void attachTray(plugins::tray::HostTrayIcon& tray);

    // A session-end query from the desktop: from now on closing ends the program.
    void sessionEndQueried() { lifecycle_.sessionEndQueried(); }

    // Asked at each close request: true while a tray icon can bring a hidden window back.
    // Unset, closing hides.
    void setHideOnClose(std::function<bool()> hideOnClose) { lifecycle_.setHideOnClose(std::move(hideOnClose)); }

    // Another launch was handed to this instance: show and raise the window, hidden or
    // not, with the launch's activation token. False once the window is gone (quitting).
    bool activateForLaunch(const std::string& activationToken);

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
    void updateTaskbarBadge(std::int64_t count) override;

private:
    struct PointerPress {
        GdkDevice* device = nullptr;
        int button = 0;
        double x = 0, y = 0;  // window coordinates
        guint32 time = 0;
    };

    void rootReady(bool built);
    bool onCloseRequest();
    void presentWindow(const std::string& activationToken);
    void followPlacement();
    void destroyHostWindow();
    void releaseEngine();

    Glib::RefPtr<Gtk::Application> application_;
    bool holdingApplication_ = false;
    std::vector<std::string> arguments_;
    plugins::PlatformFacilities facilities_;  // the application holds their address
    Gtk::Box viewContainer_;
    WindowLifecycle lifecycle_;
    bool customFrameActive_ = false;
    bool fillsItsPlace_ = false;  // maximised, or tiled on every edge
    TitleBarStyle titleBarStyle_;
    std::unique_ptr<channel::MessengerLink> link_;
    std::unique_ptr<HostChannels> channels_;
    std::unique_ptr<SystemThemePortal> systemTheme_;
    AppShutdown appShutdown_ = nullptr;
    std::function<void()> startFailed_;
    bool rootSettled_ = false;
    std::optional<PointerPress> lastPress_;
    std::string firstShowToken_;  // a launch's token that came before the first show
    Cairo::RefPtr<Cairo::ImageSurface> badgeOverlay_;  // kept for the tray's overlay
    plugins::tray::HostTrayIcon* tray_ = nullptr;
};

}  // namespace zephra::host
