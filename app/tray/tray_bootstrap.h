#pragma once
// Puts the tray icon and its menu up once at start, keeps the icon in step with the
// panel's theme, and answers the icon's clicks.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/support/task.h"
#include "app/tray/system_theme_channel.h"
#include "app/tray/tray_service.h"
#include "plugins/tray/tray_icon.h"

namespace zephra::app {

class TrayBootstrap {
public:
    // `icon` is the platform's tray facility, null where the platform has none.
    TrayBootstrap(TrayService& service, SystemThemeChannel& taskbarTheme, plugins::tray::TrayIcon* icon);

    // Never fails: a failing step is logged and the steps after it are skipped.
    Task<void> initialize();

private:
    void _onTrayEvent(const plugins::tray::TrayEvent& event);
    // Throws what the facility reported.
    Task<void> _setIcon(bool light);
    Task<void> _reswapIcon(bool light);

    TrayService& service_;
    SystemThemeChannel& taskbarTheme_;
    plugins::tray::TrayIcon* icon_;
    std::vector<std::pair<std::int32_t, std::string>> installedMenu_;  // facility id, entry key
};

}  // namespace zephra::app
