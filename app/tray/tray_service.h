#pragma once
// The tray's fixed menu and what each of its entries does.
#include <functional>
#include <string>
#include <vector>

#include "app/support/task.h"
#include "app/window/native_window_controller.h"
#include "app/tray/tray_menu_entry.h"

namespace zephra::app {

class TrayService {
public:
    using Action = std::function<Task<void>()>;

    TrayService(NativeWindowController& window, Action onOpenSettings, Action onInstallMcp);

    // In display order; no separators, every entry enabled.
    std::vector<TrayMenuEntry> menuFor() const;
    // The started action; the tray does not wait for it. An unknown key does nothing.
    Task<void> onMenuItemSelected(const std::string& key);

    NativeWindowController& window() { return window_; }

private:
    NativeWindowController& window_;
    Action onOpenSettings_;
    Action onInstallMcp_;
};

}  // namespace zephra::app
