/*
 * Tray-menu coroutines: each awaits showing the window, then opens its target only when it is
 * available.
 */
#include "app/root/startup_actions.h"

#include "app/dialogs/server_base_dialog.h"

namespace zephra::app {

Task<void> runSettingsAction(NativeWindowController& window, RootNavigator& navigator, ServerConfig& config) {
    co_await window.show();
    if (navigator.mounted()) co_await showServerBaseDialog(navigator, config);
}

Task<void> runMcpAction(NativeWindowController& window, McpEntryActions& actions) {
    co_await window.show();
    if (actions.openSurface) actions.openSurface();
}

}  // namespace zephra::app
