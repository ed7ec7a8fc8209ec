#include "app/main/web_shell_page.h"

#include <gtkmm/gestureclick.h>
#include <gtkmm/shortcutcontroller.h>

#include "app/bridge/register_bridge_handlers.h"
#include "app/mcp/mcp_pill.h"
#include "app/notifications/notification_target.h"
#include "app/dialogs/server_base_dialog.h"

namespace zephra::app {

using namespace plugins::web_view;

WebShellPage::WebShellPage(ServerConfig& config, ThemeController& theme, McpEntryActions& mcpActions, PageServices services)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      config_(config),
      theme_(theme),
      mcpActions_(mcpActions),
      services_(services),
      badgeBackend_(services.messenger),
      notifications_([this](NotificationRequest request) { return _notificationPresenter->present(std::move(request)); }),
      nativeTheme_(services.messenger) {
    add_css_class("zephra-web-shell");
    _tabs = std::make_unique<TabsController>([this] { return config_.homeUrl(); });
    _notificationPresenter =
        std::make_unique<LocalNotificationPresenter>([this](const std::string& payload) { _onNotificationActivated(payload); });
    _bridgeDispatcher = std::make_unique<BridgeDispatcher>(
        _badgeAggregator, notifications_, theme_, [this](std::string uri) { return _openUrl(std::move(uri)); }, nativeTheme_);

    auto& window = services_.window;
    auto* pill = Gtk::make_managed<McpPill>(_bridgeDispatcher->mcpIndicator, [this] { _openMcpSurface(); });
    strip_ = Gtk::make_managed<TabStrip>(TabStripInputs{
        *_tabs,
        pill,
        [this] {
            if (host_) host_->goBackActive().detach();
        },
        [&window] { window.startDrag().detach(); },
        [&window] { window.minimize().detach(); },
        [&window] { window.maximizeRestore().detach(); },
        [&window] { window.close().detach(); },
        _maximized,
        _customFrameActive,
        services_.scheduler,
    });
    append(*strip_);

    WebViewHost::Hooks hooks;
    hooks.registerBridgeHandlers = [this](WebViewController& view, const std::string& tabId) {
        registerBridgeHandlers(view, *_bridgeDispatcher, tabId, [this] { return config_.baseUrl(); });
    };
    hooks.onTabRemoved = [this](const std::string& tabId) {
        _badgeAggregator.remove(tabId).detach();
        _cancelQuestionsOf(tabId);
    };
    hooks.onCreateWindow = [this](WebViewController& opener, CreateWindowRequest& request) { return _onCreateWindow(opener, request); };
    hooks.onScriptDialog = [this](const std::string& tabId, ScriptDialog& question) { return _askQuestion(tabId, question); };
    host_ = Gtk::make_managed<WebViewHost>(*_tabs, services_.webViews, _diagnostics, hooks);
    host_->set_vexpand(true);
    append(*host_);

    _installAppMenu();
    _installShortcuts();
    _followActiveTabWithFocus();

    // Start, in order.
    configListener_ = config_.addListener([this] { _onConfigChanged(); });
    mcpActions_.openSurface = [this] { _openMcpSurface(); };
    mcpActions_.owner = this;
    [](LocalNotificationPresenter& presenter) -> Task<void> {
        try {
            co_await presenter._ensureInitialized();
        } catch (...) {
            // No notification server now: the first notification tries again.
        }
    }(*_notificationPresenter)
                                                                                                                          .detach();
    _initWindowControls();
}

WebShellPage::~WebShellPage() {
    config_.removeListener(configListener_);
    _tabs->removeListener(tabsFocusListener_);
    services_.navigator.setFocusFallback(nullptr);
    if (mcpActions_.owner == this) {
        mcpActions_.openSurface = nullptr;
        mcpActions_.owner = nullptr;
    }
    // The host's window events would otherwise reach a page that is gone.
    services_.window.channel().clearHandler();
}

WebViewController* WebShellPage::_controller() const { return host_ ? host_->activeController() : nullptr; }

void WebShellPage::_onConfigChanged() {
    if (host_) host_->reloadAllAtBase().detach();
}

void WebShellPage::_openMcpSurface() {
    const std::string url = config_.baseUrl() + mcpSettingsPath;
    if (auto* controller = _controller()) {
        controller->loadUrl(url);
    } else {
        _tabs->addTabWithUrl(url);
    }
    services_.window.show().detach();
}

Task<void> WebShellPage::_openSettings() { return showServerBaseDialog(services_.navigator, config_); }

void WebShellPage::_onNotificationActivated(const std::string& payload) {
    if (payload.empty()) return;
    auto* controller = _controller();
    if (!controller) return;
    if (auto url = notificationTargetUrl(payload, config_.baseUrl())) controller->loadUrl(*url);
}

Task<bool> WebShellPage::_openUrl(std::string uri) {
    auto* launcher = services_.urlLauncher;
    if (!launcher) co_return false;
    co_return co_await Callback<bool>([launcher, &uri](std::function<void(bool)> done) { launcher->launch(uri, std::move(done)); });
}

void WebShellPage::_initWindowControls() {
    services_.window.channel().setHandler([this](const channel::MethodCall& call, channel::MethodResponder& respond) {
        if (call.method == "windowStateChanged") _maximized.set(call.argument.isBool() && call.argument.asBool());
        respond.success();
    });
    [](WebShellPage& page, LifetimeToken::Watch alive) -> Task<void> {
        const bool maximized = co_await page.services_.window.isMaximized();
        if (alive.alive()) page._maximized.set(maximized);
    }(*this, lifetime_.watch())
                                 .detach();
    [](WebShellPage& page, LifetimeToken::Watch alive) -> Task<void> {
        const bool custom = co_await page.services_.window.customFrameActive();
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
        if (host_ && !services_.navigator.modalOpen()) host_->focusActiveView();
    };
    host_->signal_map().connect(focusPage);
    services_.navigator.setFocusFallback(focusPage);
    auto active = std::make_shared<std::string>(_tabs->activeTab() ? _tabs->activeTab()->id : "");
    tabsFocusListener_ = _tabs->addListener([this, active, focusPage] {
        const std::string now = _tabs->activeTab() ? _tabs->activeTab()->id : "";
        if (now == *active) return;
        *active = now;
        focusPage();
    });
}

bool WebShellPage::_askQuestion(const std::string& tabId, ScriptDialog& question) {
    // The question belongs to its page: show that tab while it waits for the answer, as
    // browsers do.
    _tabs->activate(tabId);
    auto asked = askScriptDialog(services_.navigator, question);
    if (!asked) return false;
    auto& open = questions_[tabId];
    std::erase_if(open, [](const auto& q) { return q->answered(); });
    open.push_back(std::move(asked));
    return true;
}

void WebShellPage::_cancelQuestionsOf(const std::string& tabId) {
    auto it = questions_.find(tabId);
    if (it == questions_.end()) return;
    const auto open = std::move(it->second);
    questions_.erase(it);
    for (const auto& question : open) question->cancel();
}

bool WebShellPage::_onCreateWindow(WebViewController&, CreateWindowRequest& request) {
    // Pages that open windows get a new tab at that URL.
    if (!request.url || request.url->empty()) return false;
    _tabs->addTabWithUrl(*request.url);
    return true;
}

void WebShellPage::_installAppMenu() {
    // "Check for Updates…" stays disabled until there is an update service to ask.
    appMenuModel_ = std::make_unique<AppMenu>(AppMenuActions{[this] { _openSettings().detach(); }, nullptr});
    insert_action_group(AppMenu::actionPrefix, appMenuModel_->widgetActions());

    appMenu_ = Gtk::make_managed<Gtk::PopoverMenu>(appMenuModel_->popupModel());
    appMenu_->set_has_arrow(false);
    appMenu_->set_parent(*this);

    // A secondary click on the strip opens the menu where it was clicked.
    auto secondary = Gtk::GestureClick::create();
    secondary->set_button(GDK_BUTTON_SECONDARY);
    secondary->signal_pressed().connect([this](int, double x, double y) {
        double px = 0, py = 0;
        strip_->translate_coordinates(*this, x, y, px, py);
        popupAppMenu(Gdk::Rectangle(static_cast<int>(px), static_cast<int>(py), 1, 1));
    });
    strip_->add_controller(secondary);
}

void WebShellPage::popupAppMenu(std::optional<Gdk::Rectangle> at) {
    appMenu_->set_pointing_to(at.value_or(Gdk::Rectangle(8, TabStrip::height, 1, 1)));
    appMenu_->popup();
}

void WebShellPage::_installShortcuts() {
    auto shortcuts = Gtk::ShortcutController::create();
    shortcuts->set_scope(Gtk::ShortcutScope::GLOBAL);
    auto add = [&](const char* trigger, std::function<void()> run) {
        auto action = Gtk::CallbackAction::create([this, run](Gtk::Widget&, const Glib::VariantBase&) {
            // Nothing changes behind a dialog; its own keys go on to it.
            if (services_.navigator.modalOpen()) return false;
            run();
            return true;
        });
        shortcuts->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string(trigger), action));
    };
    add(AppMenu::serverBaseAccel, [this] { _openSettings().detach(); });
    add("F10", [this] { popupAppMenu(); });
    add("<Control>t", [this] { _tabs->addTab(); });
    add("<Control>w", [this] {
        if (auto tab = _tabs->activeTab()) _tabs->closeTab(tab->id);
    });
    auto step = [this](int by) {
        const auto tabs = _tabs->tabs();
        const int count = static_cast<int>(tabs.size());
        _tabs->activate(tabs[static_cast<std::size_t>(((_tabs->activeIndex() + by) % count + count) % count)]->id);
    };
    add("<Control>Tab", [step] { step(1); });
    add("<Control><Shift>Tab|<Control><Shift>ISO_Left_Tab", [step] { step(-1); });
    add("<Alt>Left", [this] {
        if (host_) host_->goBackActive().detach();
    });
    add_controller(shortcuts);
}

}  // namespace zephra::app
