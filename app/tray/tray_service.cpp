#include "app/tray/tray_service.h"

namespace zephra::app {

namespace {

constexpr const char* showKey = "show";
constexpr const char* mcpKey = "mcp";
constexpr const char* settingsKey = "settings";
constexpr const char* quitKey = "quit";

Task<void> nothing() { co_return; }

}  // namespace

TrayService::TrayService(NativeWindowController& window, Action onOpenSettings, Action onInstallMcp)
    : window_(window), onOpenSettings_(std::move(onOpenSettings)), onInstallMcp_(std::move(onInstallMcp)) {}

std::vector<TrayMenuEntry> TrayService::menuFor() const {
    return {
        {showKey, "Show Zephra AI"},
        {mcpKey, "Install Zephra MCP\u2026"},
        {settingsKey, "Server Base URL\u2026"},
        {quitKey, "Quit Zephra AI"},
    };
}

Task<void> TrayService::onMenuItemSelected(const std::string& key) {
    if (key == showKey) return window_.show();
    if (key == mcpKey) return onInstallMcp_();
    if (key == settingsKey) return onOpenSettings_();
    if (key == quitKey) return window_.quit();
    return nothing();
}

}  // namespace zephra::app
