/*
 * The main page: a vertical box holding the tab strip, the web view host inside an overlay, and
 * the downloads bar. The constructor builds the tabs controller with any saved tabs restored, then
 * the notification presenter and the bridge dispatcher. It subscribes to tab events before the
 * host creates views, then builds the helpers that hang off the host and the tab events:
 * questions, permissions, page notifications, new windows, problem pages, tools and low-memory
 * unloading. Menu entries and shortcuts call into the tools, and listeners on the config and the
 * tabs keep the bridges, saved tabs, capture report and focus in step. The destructor removes
 * those listeners and resets several helpers before the remaining members go.
 */
#include "app/page/web_shell_page.h"

#include "app/bridge/register_bridge_handlers.h"
#include "app/dialogs/server_base_dialog.h"
#include "app/downloads/download_folder.h"
#include "app/downloads/downloads_bar.h"
#include "app/page/notification_routing.h"
#include "app/support/url_launch.h"
#include "app/notifications/do_not_disturb.h"
#include "app/preferences/autostart_entry.h"
#include "app/tabs/tab_session.h"
#include "app/menus/page_shortcuts.h"
#include "app/menus/shortcut_list.h"
#include "app/menus/shortcuts_window.h"
#include "app/theme/application_theme.h"
#include "app/mcp/mcp_pill.h"

#include <gtkmm/overlay.h>

namespace zephra::app {

using namespace plugins::web_view;

WebShellPage::WebShellPage(ServerConfig& config, ThemeController& theme, McpEntryActions& mcpActions, PageServices services)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      config_(config),
      theme_(theme),
      mcpActions_(mcpActions),
      services_(services),
      updates_(services.updater),
      _badgeAggregator(services.messenger),
      notifications_([this](NotificationRequest request) { return _notificationPresenter->present(std::move(request)); }),
      nativeTheme_(services.messenger) {
    add_css_class("zephra-web-shell");
    // The home URL is read from the config on each call, so a changed config applies to new tabs.
    _tabs = std::make_unique<TabsController>([this] { return config_.homeUrl(); });
    // Tabs are restored before the keep listener is added below, so restoring them does not
    // rewrite the saved tabs.
    _reopenTabs();
    _notificationPresenter =
        std::make_unique<LocalNotificationPresenter>(services.notifications, [this](const std::string& payload) { _onNotificationActivated(payload); });
    _notificationPresenter->setSilenced([this] { return _notificationsSilenced(); });
    _bridgeDispatcher = std::make_unique<BridgeDispatcher>(
        _badgeAggregator, notifications_, theme_, [this](std::string uri) { return launchUrl(services_.urlLauncher, std::move(uri)); }, nativeTheme_);

    auto& window = services_.window;
    auto* pill = Gtk::make_managed<McpPill>(_bridgeDispatcher->mcpIndicator, [this] { _openMcpSurface(); });
    auto* trailing = Gtk::make_managed<Gtk::Box>();
    // The strip, the tools and the shortcuts all share this goBack; it does nothing before the
    // host exists.
    const auto goBack = [this] {
        if (webViewHost_) webViewHost_->goBackActive().detach();
    };
    strip_ = Gtk::make_managed<TabStrip>(TabStripInputs{
        *_tabs,
        trailing,
        goBack,
        [&window] { window.startDrag().detach(); },
        [&window] { window.minimize().detach(); },
        [&window] { window.maximizeRestore().detach(); },
        [&window] { window.close().detach(); },
        _maximized,
        _customFrameActive,
        services_.scheduler,
        [this](const std::string& tabId, CaptureDevice device, CaptureActivity activity) {
            // Capture state goes to the tab's own view, and only when the host and a view for that
            // tab exist.
            if (auto* view = webViewHost_ ? webViewHost_->controllerFor(tabId) : nullptr) view->setCaptureState(device, activity);
        },
    });
    append(*strip_);

    // Subscribed before the host makes the first view, so each one gets its bridge.
    TabViewListener pageListener;
    pageListener.viewCreated = [this](const std::string& tabId, WebViewController& view) { _registerBridge(view, tabId); };
    // A closed tab's badge count is dropped from the aggregate.
    pageListener.tabClosed = [this](const std::string& tabId) { _badgeAggregator.remove(tabId); };
    tabEventsSubscription_ = tabEvents_.subscribe(std::move(pageListener));
    downloads_ = std::make_unique<PageDownloads>(tabEvents_, services_.preferences, *_notificationPresenter);
    // Tabs of the server have web processes of their own at first and then pair up; any
    // other origin keeps a process of its own.
    const auto sharedProcessOrigin = [this](const std::string& url) {
        // A server URL maps to the origin of the base URL, or "" when that has none; any other URL
        // maps to "".
        return _onServer(url) ? services_.webViews.originOf(config_.baseUrl()).value_or("") : std::string();
    };
    webViewHost_ = Gtk::make_managed<WebViewHost>(*_tabs, services_.webViews, _diagnostics, tabEvents_, sharedProcessOrigin);
    webViewHost_->set_vexpand(true);
    questions_ = std::make_unique<PageQuestions>(*webViewHost_);
    permissionStore_ = std::make_unique<PermissionStore>(config_.preferences());
    // Permission decisions reach the web-view facility as full allowed and denied lists.
    permissions_ = std::make_unique<SitePermissionRequests>(
        *webViewHost_, *_tabs, *permissionStore_, services_.scheduler,
        [this](const std::vector<std::string>& allowed, const std::vector<std::string>& denied) {
            services_.webViews.setNotificationPermissions(allowed, denied);
        });
    pageNotifications_ = std::make_unique<PageNotifications>(
        *webViewHost_, *_tabs,
        [this](const std::string& title, const std::string& body, std::function<void()> clicked,
               std::function<void(std::uint32_t)> shown) {
            // The coroutine runs at once, waits for the presenter's notification id and passes it
            // to shown; if the presentation throws, shown gets 0.
            [](Task<std::uint32_t> showing, std::function<void(std::uint32_t)> shown) -> Task<void> {
                std::uint32_t id = 0;
                try {
                    id = co_await showing;
                } catch (...) {
                    // Not on the desktop: nothing to take back.
                }
                shown(id);
            }(_notificationPresenter->presentWithActions(title, body, {{pageNotificationClick, pageNotificationClickLabel}},
                                                         [clicked](const std::string& key) {
                                                             // Only the page's click action runs the page's
                                                             // handler; any other key is ignored.
                                                             if (key == pageNotificationClick) clicked();
                                                         }),
              std::move(shown))
                .detach();
        },
        [this](std::uint32_t id) { _notificationPresenter->withdraw(id); }, [this] { services_.window.show().detach(); });
    // Pop-up trust uses the page's own origin check, and addresses that leave the pop-up open
    // through the URL launcher.
    PopupTrust trust{[this](const std::string& url) { return _onServer(url); },
                     [this](const std::string& url) { launchUrl(services_.urlLauncher, url).detach(); }};
    newWindows_ = std::make_unique<PageNewWindows>(*_tabs, services_.navigator, tabEvents_, std::move(trust));
    problemPages_ = std::make_unique<TabProblemPages>(*webViewHost_, services_.scheduler, [this] {
        // The colours are rebuilt from the theme on each call, so a mode change shows up on the
        // next problem page.
        return problemPageColorsOf(buildApplicationTheme(theme_, brightnessOf(theme_.mode())));
    });
    auto* pageArea = Gtk::make_managed<Gtk::Overlay>();
    pageArea->set_child(*webViewHost_);
    append(*pageArea);
    append(*Gtk::make_managed<DownloadsBar>(downloads_->downloads()));
    const auto originOf = [this](const std::string& url) { return services_.webViews.originOf(url); };
    // The tools share the page overlay, the preferences, the origin lookup and the strip's goBack.
    tools_ = std::make_unique<PageTools>(*_tabs, *webViewHost_, *pageArea, config_.preferences(), originOf, goBack);
    trailing->append(*tools_->zoomIndicator());
    trailing->append(*pill);
    memoryUnloading_ = std::make_unique<LowMemoryUnloading>(*webViewHost_);

    const auto quit = [this] { services_.window.quit().detach(); };
    const auto checkForUpdates = [this] { updates_.checkNow(); };
    // Menu entries and shortcuts capture the tools by reference; tools_ is a member and lives as
    // long as the page.
    auto& tools = *tools_;
    const auto showShortcuts = [this] { showShortcutsWindow(*this); };
    std::vector<AppMenuEntry> pageEntries{
        {"Reload", "reload", menuAccelerator(ShortcutId::reload), [&tools] { tools.reload(false); }},
        {"Find\u2026", "find", menuAccelerator(ShortcutId::find), [&tools] { tools.find(); }},
        {"Zoom In", "zoom-in", menuAccelerator(ShortcutId::zoomIn), [&tools] { tools.zoomIn(); }},
        {"Zoom Out", "zoom-out", menuAccelerator(ShortcutId::zoomOut), [&tools] { tools.zoomOut(); }},
        {"Actual Size", "zoom-reset", menuAccelerator(ShortcutId::resetZoom), [&tools] { tools.resetZoom(); }},
        {"Print\u2026", "print", menuAccelerator(ShortcutId::print), [&tools] { tools.print(); }},
        {"Keyboard Shortcuts", "shortcuts", menuAccelerator(ShortcutId::shortcuts), showShortcuts},
        {std::string(sitePermissionsTitle) + "\u2026", "site-permissions", "",
         [this] { showSitePermissionsWindow(permissionsWindow_, *this, *permissionStore_); }},
    };
    std::function<void()> openPreferences;
    // openPreferences stays empty when there is no preferences store.
    if (services_.preferences) openPreferences = [this] { _openPreferences(); };
    appMenu_ = std::make_unique<AppMenuPopup>(*this, *strip_,
                                              AppMenuActions{[this] { _openSettings().detach(); }, checkForUpdates, quit,
                                                             std::move(pageEntries), std::move(openPreferences)});
    PageShortcutActions keys;
    keys.openSettings = [this] { _openSettings().detach(); };
    keys.popupMenu = [this] { appMenu_->popup(); };
    keys.goBack = goBack;
    keys.quit = quit;
    keys.goForward = [&tools] { tools.goForward(); };
    keys.reload = [&tools](bool bypassCache) { tools.reload(bypassCache); };
    keys.zoomIn = [&tools] { tools.zoomIn(); };
    keys.zoomOut = [&tools] { tools.zoomOut(); };
    keys.resetZoom = [&tools] { tools.resetZoom(); };
    keys.find = [&tools] { tools.find(); };
    keys.print = [&tools] { tools.print(); };
    keys.showShortcuts = showShortcuts;
    installPageShortcuts(*this, *_tabs, services_.navigator, std::move(keys));
    _followActiveTabWithFocus();

    // Start, in order.
    configListener_ = config_.addListener([this] { _onConfigChanged(); });
    tabsKeepListener_ = _tabs->addListener([this] { _keepTabs(); });
    captureListener_ = _tabs->addListener([this] { _reportCapture(); });
    mcpActions_.openSurface = [this] { _openMcpSurface(); };
    // owner records which page set openSurface, so that only that page clears it in its
    // destructor.
    mcpActions_.owner = this;
    _notificationPresenter->connectEarly();
    deepLinks_ = std::make_unique<PageDeepLinks>(
        services_.appLinks, config_,
        DeepLinkTargets{[this] { return _controller(); }, *this});
    // Started after webViewHost_ exists, because the target's controller lookup reads it.
    deepLinks_->start();
    updates_.initialize();
    _initWindowControls();
}

WebShellPage::~WebShellPage() {
    // Tearing the page down is no change of the user's tabs.
    _tabs->removeListener(tabsKeepListener_);
    _tabs->removeListener(captureListener_);
    // The tabs go with the page: nothing captures any more.
    if (services_.captureChanged && captureReported_.any()) services_.captureChanged({});
    if (preferencesWindow_) preferencesWindow_->set_visible(false);
    // Ending the subscription keeps tab events from reaching this page's lambdas during teardown.
    tabEventsSubscription_.end();
    config_.removeListener(configListener_);
    _tabs->removeListener(tabsFocusListener_);
    // The focus fallback captures this, so it is cleared here.
    services_.navigator.setFocusFallback(nullptr);
    if (mcpActions_.owner == this) {
        mcpActions_.openSurface = nullptr;
        mcpActions_.owner = nullptr;
    }
    // These helpers are reset here, in this order, rather than by member destruction.
    memoryUnloading_.reset();
    deepLinks_.reset();  // cancels the link subscription
    newWindows_.reset();
    services_.window.reportedMaximized().removeListener(windowStateListener_);
}

void WebShellPage::_registerBridge(WebViewController& view, const std::string& tabId) {
    // The base URL and its origin are passed as functions, so the bridge reads the current server
    // each time.
    registerBridgeHandlers(view, *_bridgeDispatcher, tabId,
                           BridgeServer{[this] { return config_.baseUrl(); },
                                        [this] { return services_.webViews.originOf(config_.baseUrl()); }});
}

WebViewController* WebShellPage::_controller() const { return webViewHost_ ? webViewHost_->activeController() : nullptr; }

void WebShellPage::_onConfigChanged() {
    if (!webViewHost_) return;
    // Before the loads, so the new origin's pages get the bridge.
    webViewHost_->forEachView([this](const std::string& tabId, WebViewController& view) { _registerBridge(view, tabId); });
    webViewHost_->reloadAllAtBase().detach();
}

void WebShellPage::_openMcpSurface() {
    const std::string url = config_.baseUrl() + mcpSettingsPath;
    // Loads in the active tab, or opens a new tab when there is none; the window is shown either
    // way.
    if (auto* controller = _controller()) {
        controller->loadUrl(url);
    } else {
        _tabs->addTabWithUrl(url);
    }
    services_.window.show().detach();
}

bool WebShellPage::_onServer(const std::string& url) const {
    // A URL is on the server only when the base URL has an origin and the URL's origin equals it;
    // with no base origin, nothing is.
    const auto server = services_.webViews.originOf(config_.baseUrl());
    return server && services_.webViews.originOf(url) == server;
}

void WebShellPage::_reopenTabs() {
    auto* preferences = services_.preferences;
    // Tabs are reopened only when the reopen-tabs flag is set; otherwise the controller keeps the
    // tabs it started with.
    if (!preferences || !preferences->flag(prefs::reopenTabs)) return;
    const auto saved = preferences->value(prefs::openTabs);
    // The saved JSON holds urls and active, and tabsToReopen filters them with the server check.
    const auto reopen = tabsToReopen({saved["urls"].get<std::vector<std::string>>(), saved["active"].get<int>()},
                                     [this](const std::string& url) { return _onServer(url); });
    _tabs->restore(reopen.urls, reopen.active);
}

void WebShellPage::_keepTabs() {
    auto* preferences = services_.preferences;
    if (!preferences) return;
    // With the flag off, the saved tabs are reset to their default value.
    if (!preferences->flag(prefs::reopenTabs)) {
        preferences->set(prefs::openTabs, prefs::openTabs.defaultValue);
        return;
    }
    const auto kept = tabsToKeep(*_tabs, [this](const std::string& url) { return _onServer(url); });
    preferences->set(prefs::openTabs, nlohmann::ordered_json{{"urls", kept.urls}, {"active", kept.active}});
}

void WebShellPage::_reportCapture() {
    const auto now = _tabs->captureOfAnyTab();
    // Only changes are reported, while the listener fires on any tab change.
    if (now == captureReported_) return;
    captureReported_ = now;
    if (services_.captureChanged) services_.captureChanged(now);
}

bool WebShellPage::_notificationsSilenced() const {
    auto* preferences = services_.preferences;
    // g_get_real_time gives microseconds, so dividing yields seconds since the epoch; without
    // preferences, notifications are never silenced.
    return preferences && notificationsSilenced(preferences->flag(prefs::showNotifications),
                                                preferences->number(prefs::doNotDisturbUntil), g_get_real_time() / G_USEC_PER_SEC);
}

void WebShellPage::_openPreferences() {
    // The window is made once and then reused.
    if (!preferencesWindow_) {
        preferencesWindow_ = std::make_unique<PreferencesWindow>(PreferencesContext{
            *services_.preferences,
            services_.webViews.engineSettings(),
            services_.trayShown,
            autostartEntryPath(),
            runningProgramPath(),
            [] { return downloadFolder(); },
            [] { return static_cast<std::int64_t>(g_get_real_time() / G_USEC_PER_SEC); },
            nullptr,
            [this](Gtk::Widget& near) { showSitePermissionsWindow(permissionsWindow_, near, *permissionStore_); },
        });
    }
    // If the root is not a Gtk::Window, dynamic_cast gives null.
    preferencesWindow_->open(dynamic_cast<Gtk::Window*>(get_root()));
}

Task<void> WebShellPage::_openSettings() { return showServerBaseDialog(services_.navigator, config_); }

void WebShellPage::_onNotificationActivated(const std::string& payload) {
    openNotificationTarget(payload, _controller(), config_.baseUrl());
}

void WebShellPage::_initWindowControls() {
    // The listener follows later maximize changes, while the coroutine below asks for the current
    // state once.
    windowStateListener_ =
        services_.window.reportedMaximized().addListener([this] { _maximized.set(services_.window.reportedMaximized().get()); });
    [](WebShellPage& page, LifetimeToken::Watch alive) -> Task<void> {
        const bool maximized = co_await page.services_.window.isMaximized();
        // Checked after the await, so a page destroyed in the meantime is not touched.
        if (alive.alive()) page._maximized.set(maximized);
    }(*this, lifetime_.watch())
                                 .detach();
    [](WebShellPage& page, LifetimeToken::Watch alive) -> Task<void> {
        const bool custom = co_await page.services_.window.customFrameActive();
        // The custom frame is only ever switched on; a false answer leaves the default.
        if (custom && alive.alive()) {
            page._customFrameActive = true;
            page.strip_->setShowWindowControls(true);
        }
    }(*this, lifetime_.watch())
                                 .detach();
}

void WebShellPage::_followActiveTabWithFocus() {
    // Keys go to the page on screen: at start (not to the first strip button) and after a
    // tab switch, unless a dialog holds them.
    auto focusPage = [this] {
        // Focus is not moved while a modal holds the keys.
        if (webViewHost_ && !services_.navigator.modalOpen()) webViewHost_->focusActiveView();
    };
    webViewHost_->signal_map().connect(focusPage);
    services_.navigator.setFocusFallback(focusPage);
    // The last active tab id seen by the listener, or "" when no tab is active.
    auto active = std::make_shared<std::string>(_tabs->activeTab() ? _tabs->activeTab()->id : "");
    tabsFocusListener_ = _tabs->addListener([this, active, focusPage] {
        const std::string now = _tabs->activeTab() ? _tabs->activeTab()->id : "";
        // Tab changes that keep the same active tab leave the focus where it is.
        if (now == *active) return;
        *active = now;
        focusPage();
    });
}

}  // namespace zephra::app
