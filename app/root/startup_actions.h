#pragma once
// The two actions the tray menu runs: its "settings" and "mcp" entries.
#include "app/page/mcp_entry_actions.h"
#include "app/dialogs/root_navigator.h"
#include "app/settings/server_config.h"
#include "app/support/task.h"
#include "app/window/native_window_controller.h"

namespace zephra::app {

// Shows the window, then opens the server dialog when the root is mounted.
Task<void> runSettingsAction(NativeWindowController& window, RootNavigator& navigator, ServerConfig& config);
// Shows the window, then opens the MCP settings when a page has registered that action.
Task<void> runMcpAction(NativeWindowController& window, McpEntryActions& actions);

}  // namespace zephra::app
