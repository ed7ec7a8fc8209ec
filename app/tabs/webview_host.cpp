#include "app/tabs/webview_host.h"

#include <glibmm/main.h>

#include <set>
#include <vector>

namespace zephra::app {

using namespace plugins::web_view;

void applyUrlToTab(TabsController& tabs, const std::string& id, const std::optional<std::string>& url) {
    if (url && !url->empty()) tabs.setUrl(id, *url);
}

void applyTitleToTab(TabsController& tabs, const std::string& id, const std::optional<std::string>& title) {
    if (title && !title->empty()) tabs.setTitle(id, *title);
}

WebViewHost::WebViewHost(TabsController& tabs, WebViewFacility& facility, const WebViewDiagnostics& diagnostics, Hooks hooks)
    : tabs_(tabs), facility_(facility), _diagnostics(diagnostics), hooks_(std::move(hooks)) {
    add_css_class("zephra-webview-host");
    stack_.set_hexpand(true);
    stack_.set_vexpand(true);
    stack_.set_transition_type(Gtk::StackTransitionType::NONE);
    append(stack_);
    listener_ = tabs_.addListener([this] { _onTabsChanged(); });
    _build();
}

WebViewHost::~WebViewHost() { tabs_.removeListener(listener_); }

WebViewController* WebViewHost::activeController() const {
    auto tab = tabs_.activeTab();
    if (!tab) return nullptr;
    auto it = _controllers.find(tab->id);
    return it == _controllers.end() ? nullptr : it->second;
}

WebViewController* WebViewHost::controllerFor(const std::string& tabId) const {
    auto it = _controllers.find(tabId);
    return it == _controllers.end() ? nullptr : it->second;
}

Task<void> WebViewHost::goBackActive() {
    auto* controller = activeController();
    if (!controller) co_return;
    controller->goBack();
    auto tab = tabs_.activeTab();
    if (tab) co_await _refreshCanGoBack(tab->id, controller);
}

Task<void> WebViewHost::reloadAllAtBase() {
    const std::string home = tabs_.resetAllToBase();
    for (auto& [id, controller] : _controllers) controller->loadUrl(home);
    co_return;
}

void WebViewHost::focusActiveView() {
    auto tab = tabs_.activeTab();
    if (!tab) return;
    auto it = _views.find(tab->id);
    if (it != _views.end()) it->second->grab_focus();
}

Task<void> WebViewHost::_refreshCanGoBack(std::string id, WebViewController* controller) {
    auto alive = lifetime_.watch();
    try {
        // Asked on the next turn of the loop, after WebKit has settled its history.
        co_await Callback<bool>([](std::function<void(bool)> done) { Glib::signal_idle().connect_once([done] { done(true); }); });
        if (!alive.alive() || !_controllers.count(id) || _controllers[id] != controller) co_return;
        tabs_.setCanGoBack(id, controller->canGoBack());
    } catch (...) {
        // The tab keeps its previous state.
    }
}

void WebViewHost::_onTabsChanged() {
    std::set<std::string> current;
    for (const auto& tab : tabs_.tabs()) current.insert(tab->id);
    std::vector<std::string> removed;
    for (auto it = _controllers.begin(); it != _controllers.end();) {
        if (current.count(it->first)) {
            ++it;
            continue;
        }
        removed.push_back(it->first);
        it = _controllers.erase(it);
    }
    for (auto it = _views.begin(); it != _views.end();) {
        if (current.count(it->first)) {
            ++it;
            continue;
        }
        stack_.remove(*it->second);  // destroys the view
        it = _views.erase(it);
    }
    // Told once the views are gone, so nothing that follows can reach them.
    for (const auto& id : removed) {
        if (hooks_.problemPages) hooks_.problemPages->tabClosed(id);
        if (hooks_.onTabRemoved) hooks_.onTabRemoved(id);
    }
    _build();
}

void WebViewHost::_build() {
    for (const auto& tab : tabs_.tabs()) {
        if (!_views.count(tab->id)) _views[tab->id] = &_buildTabWebView(tab);
    }
    if (auto active = tabs_.activeTab()) stack_.set_visible_child(*_views[active->id]);
}

Gtk::Widget& WebViewHost::_buildTabWebView(const std::shared_ptr<TabEntry>& tab) {
    const std::string id = tab->id;
    WebViewEvents events;
    events.onCreated = [this, id](WebViewController& controller) {
        _controllers[id] = &controller;
        if (hooks_.registerBridgeHandlers) hooks_.registerBridgeHandlers(controller, id);
    };
    events.onLoadStart = [this](WebViewController& c, const std::string& url) { _diagnostics.onLoadStart(c, url); };
    events.onLoadStop = [this, id](WebViewController& c, const std::string& url) {
        _diagnostics.onLoadStop(c, url);
        if (hooks_.problemPages) hooks_.problemPages->loadStopped(id, c);
        applyUrlToTab(tabs_, id, url);
        _refreshCanGoBack(id, &c).detach();
    };
    events.onHistoryUpdate = [this, id](WebViewController& c, const std::string& url, bool) {
        applyUrlToTab(tabs_, id, url);
        _refreshCanGoBack(id, &c).detach();
    };
    events.onTitleChanged = [this, id](WebViewController&, const std::string& title) { applyTitleToTab(tabs_, id, title); };
    events.onLoadError = [this, id](WebViewController& c, const LoadError& e) {
        _diagnostics.onReceivedError(c, e);
        if (hooks_.problemPages) hooks_.problemPages->loadFailed(id, c, e);
    };
    events.onWebProcessTerminated = [this, id](WebViewController& c, ProcessEnd end) {
        if (hooks_.problemPages) hooks_.problemPages->processEnded(id, c, end);
    };
    events.onHttpError = [this](WebViewController& c, const HttpError& e) { _diagnostics.onReceivedHttpError(c, e); };
    events.onConsoleMessage = [this](WebViewController& c, const ConsoleMessage& m) { _diagnostics.onConsoleMessage(c, m); };
    events.onCreateWindow = [this, id](WebViewController& c, CreateWindowRequest& request) {
        return hooks_.onCreateWindow ? hooks_.onCreateWindow(id, c, request) : false;
    };
    events.onScriptDialog = [this, id](WebViewController&, ScriptDialog& question) {
        return hooks_.onScriptDialog ? hooks_.onScriptDialog(id, question) : false;
    };

    Gtk::Widget* view = facility_.createView(tab->url, std::move(events));
    view->set_hexpand(true);
    view->set_vexpand(true);
    stack_.add(*view, "tab-webview-" + id);
    return *view;
}

}  // namespace zephra::app
