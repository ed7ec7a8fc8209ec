#pragma once
// The application's one screen and its composition root: the tab strip above the web
// views, the bridge behind them, the badge, notifications and the MCP pill, the
// application menu and the shortcuts. It only composes; each concern has its own file.
#include <gtkmm/box.h>

#include <memory>
#include <optional>

#include "app/badge/badge_aggregator.h"
#include "app/bridge/bridge_dispatcher.h"
#include "app/diagnostics/webview_diagnostics.h"
#include "app/downloads/page_downloads.h"
#include "app/menus/app_menu_popup.h"
#include "app/page/mcp_entry_actions.h"
#include "app/page/page_deep_links.h"
#include "app/page/page_new_windows.h"
#include "app/page/page_questions.h"
#include "app/page_tools/page_tools.h"
#include "app/preferences/preference_schema.h"
#include "app/preferences/preferences_window.h"
#include "app/permissions/page_notifications.h"
#include "app/permissions/permission_store.h"
#include "app/permissions/site_permission_requests.h"
#include "app/permissions/site_permissions_window.h"
#include "app/dialogs/root_navigator.h"
#include "app/notifications/local_notification_presenter.h"
#include "app/notifications/notification_service.h"
#include "app/settings/server_config.h"
#include "app/support/observable_value.h"
#include "app/support/scheduler.h"
#include "app/tab_strip/tab_strip.h"
#include "app/tabs/tabs_controller.h"
#include "app/tabs/low_memory_unloading.h"
#include "app/tabs/tab_problem_pages.h"
#include "app/tabs/webview_host.h"
#include "app/theme/native_theme_channel.h"
#include "app/theme/theme_controller.h"
#include "app/updater/update_tasks.h"
#include "app/window/native_window_controller.h"
#include "plugins/deep_links/deep_link_receiver.h"
#include "plugins/updater/update_engine.h"
#include "plugins/url_launcher/url_launcher.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {

inline constexpr const char* mcpSettingsPath = "/settings/integrations#desktop-mcp";

struct PageServices {
    channel::BinaryMessenger& messenger;
    plugins::web_view::WebViewFacility& webViews;
    plugins::url_launcher::UrlLauncher* urlLauncher;  // null: URLs cannot be opened
    Scheduler& scheduler;
    RootNavigator& navigator;
    NativeWindowController& window;
    plugins::deep_links::DeepLinkReceiver* appLinks = nullptr;  // null: no links arrive
    plugins::updater::UpdateEngine* updater = nullptr;           // null: checks fail with one log line
    plugins::notifications::Notifications* notifications = nullptr;  // null: notifications fail with one log line
    UserPreferences* preferences = nullptr;                          // null: every preference at its default
    std::function<bool()> trayShown = nullptr;                       // a tray icon is registered now
    // What the tabs capture together (microphone, camera, screen), on every change.
    std::function<void(const plugins::web_view::CaptureState&)> captureChanged = nullptr;
};

class WebShellPage : public Gtk::Box {
public:
    WebShellPage(ServerConfig& config, ThemeController& theme, McpEntryActions& mcpActions, PageServices services);
    ~WebShellPage() override;

    TabsController& tabs() { return *_tabs; }
    WebViewHost* webViewHost() { return webViewHost_; }
    TabStrip& strip() { return *strip_; }

private:
    // The MCP settings of the server, in the active tab (or a new one), window in front.
    void _openMcpSurface();
    Task<void> _openSettings();
    void _onNotificationActivated(const std::string& payload);
    void _onConfigChanged();
    void _openPreferences();
    bool _onServer(const std::string& url) const;
    void _reopenTabs();
    void _keepTabs();
    void _reportCapture();
    bool _notificationsSilenced() const;
    void _initWindowControls();
    void _followActiveTabWithFocus();
    plugins::web_view::WebViewController* _controller() const;
    void _registerBridge(plugins::web_view::WebViewController& view, const std::string& tabId);

    ServerConfig& config_;
    ThemeController& theme_;
    McpEntryActions& mcpActions_;
    PageServices services_;
    std::unique_ptr<TabsController> _tabs;
    ObservableValue<bool> _maximized{false};
    bool _customFrameActive = false;
    UpdateTasks updates_;
    WebViewDiagnostics _diagnostics{"wv"};
    std::unique_ptr<LocalNotificationPresenter> _notificationPresenter;
    BadgeAggregator _badgeAggregator;
    NotificationService notifications_;
    NativeThemeChannel nativeTheme_;
    std::unique_ptr<BridgeDispatcher> _bridgeDispatcher;
    TabViewEvents tabEvents_;
    TabViewEvents::Subscription tabEventsSubscription_;
    std::unique_ptr<PageNewWindows> newWindows_;
    std::unique_ptr<LowMemoryUnloading> memoryUnloading_;
    std::unique_ptr<PageDeepLinks> deepLinks_;
    TabStrip* strip_ = nullptr;
    WebViewHost* webViewHost_ = nullptr;
    std::unique_ptr<PageQuestions> questions_;
    std::unique_ptr<PermissionStore> permissionStore_;  // before what uses it
    std::unique_ptr<SitePermissionRequests> permissions_;
    std::unique_ptr<SitePermissionsWindow> permissionsWindow_;
    std::unique_ptr<PageNotifications> pageNotifications_;
    std::unique_ptr<PageDownloads> downloads_;
    std::unique_ptr<TabProblemPages> problemPages_;
    std::unique_ptr<AppMenuPopup> appMenu_;
    std::unique_ptr<PageTools> tools_;
    std::unique_ptr<PreferencesWindow> preferencesWindow_;
    Observable::ListenerId tabsKeepListener_ = 0;
    Observable::ListenerId captureListener_ = 0;
    plugins::web_view::CaptureState captureReported_;
    Observable::ListenerId configListener_ = 0;
    Observable::ListenerId tabsFocusListener_ = 0;
    Observable::ListenerId windowStateListener_ = 0;
    LifetimeToken lifetime_;
};

}  // namespace zephra::app
