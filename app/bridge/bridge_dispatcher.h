#pragma once
// The eight handlers pages call through the bridge, and the routing to them. Every call
// answers a result map; nothing reaches the page as a failure.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/badge/badge_aggregator.h"
#include "app/bridge/bridge_args.h"
#include "app/mcp/mcp_indicator.h"
#include "app/mcp/mcp_installer.h"
#include "app/notifications/notification_service.h"
#include "app/support/task.h"
#include "app/theme/native_theme_channel.h"
#include "app/theme/theme_controller.h"

namespace zephra::app {

class BridgeDispatcher {
public:
    // Answers whether the platform launched the URI.
    using OpenUrl = std::function<Task<bool>(std::string uri)>;
    using InstallerFactory = std::function<std::unique_ptr<mcp::McpInstaller>()>;

    BridgeDispatcher(BadgeAggregator& badges, NotificationService& notifications, ThemeController& theme, OpenUrl openUrl,
                     NativeThemeChannel& nativeTheme, InstallerFactory installerFactory = nullptr);

    Task<Json> dispatch(std::string name, Json args, std::string tabId);


    McpIndicatorController mcpIndicator;

private:
    struct Route {
        const char* name;
        Task<Json> (*run)(BridgeDispatcher& self, Json args, std::string tabId);
    };
    static const Route routes_[];
    static const Route* routeFor(std::string_view name);

    Json _installMcp(const Json& args);
    Json _removeMcp(const Json& args);
    Json _mcpStatus(const Json& args);
    Json _setMcpStatus(const Json& args);
    Task<Json> _showNotification(Json args);
    Task<Json> _setBadge(Json args, std::string tabId);
    Task<Json> _openExternal(Json args);
    Task<Json> _setTheme(Json args);
    static Json _resultToJson(const mcp::ConfigWriteResult& result, const std::string& handlerName);
    mcp::McpInstaller& _installer();

    BadgeAggregator& badges_;
    NotificationService& notifications_;
    ThemeController& theme_;
    OpenUrl openUrl_;
    NativeThemeChannel& nativeTheme_;
    InstallerFactory installerFactory_;
    std::unique_ptr<mcp::McpInstaller> installer_;
};

}  // namespace zephra::app
