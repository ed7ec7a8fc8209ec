#include "app/tabs/webview_host.h"

#include <glibmm/main.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "app/support/debug_log.h"
#include "app/tabs/shared_process_text.h"

namespace zephra::app {

using namespace plugins::web_view;

void applyUrlToTab(TabsController& tabs, const std::string& id, const std::optional<std::string>& url) {
    if (url && !url->empty()) tabs.setUrl(id, *url);
}

void applyTitleToTab(TabsController& tabs, const std::string& id, const std::optional<std::string>& title) {
    if (title && !title->empty()) tabs.setTitle(id, *title);
}

WebViewHost::WebViewHost(TabsController& tabs, WebViewFacility& facility, const WebViewDiagnostics& diagnostics,
                         TabViewEvents events, SharedProcessOrigin sharedProcessOrigin)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      tabs_(tabs),
      facility_(facility),
      _diagnostics(diagnostics),
      sharedProcessOrigin_(std::move(sharedProcessOrigin)),
      events_(std::move(events)) {
    add_css_class("zephra-webview-host");
    append(notice_);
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
    // Unloaded tabs load the new home when shown, at its top.
    for (auto& [id, scroll] : unloaded_) scroll = {};
    co_return;
}

void WebViewHost::forEachView(const std::function<void(const std::string&, WebViewController&)>& visit) {
    for (auto& [id, controller] : _controllers) visit(id, *controller);
}

Gtk::Overlay* WebViewHost::pageAreaOf(const std::string& tabId) {
    auto it = areas_.find(tabId);
    return it == areas_.end() ? nullptr : it->second;
}

void WebViewHost::focusActiveView() {
    auto tab = tabs_.activeTab();
    if (!tab) return;
    auto it = _views.find(tab->id);
    if (it == _views.end()) return;
    // A question over the page has the keys, as it had when the tab was left.
    for (Gtk::Widget* child = areas_[tab->id]->get_last_child(); child && child != it->second; child = child->get_prev_sibling()) {
        if (child->child_focus(Gtk::DirectionType::TAB_FORWARD)) return;
    }
    it->second->grab_focus();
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
    // Tabs whose view said it exists, or that were unloaded after it had.
    std::vector<std::string> known;
    for (const auto& [id, controller] : _controllers) {
        if (!current.count(id)) known.push_back(id);
    }
    for (const auto& [id, scroll] : unloaded_) {
        if (!current.count(id)) known.push_back(id);
    }
    std::vector<std::string> gone;
    for (const auto& [id, view] : _views) {
        if (!current.count(id)) gone.push_back(id);
    }
    for (const auto& id : gone) _endView(id);
    for (const auto& id : known) usage_.forget(id);
    for (auto* byTab : {&unloaded_, &restoring_}) {
        std::erase_if(*byTab, [&](const auto& entry) { return !current.count(entry.first); });
    }
    std::erase_if(reloaded_, [&](const std::string& id) { return !current.count(id); });
    for (const auto& id : known) {
        debugLog("[wv] " + id + " closed");
        events_.publish<&TabViewListener::tabClosed>(id);
    }
    _build();
}

void WebViewHost::_build() {
    auto active = tabs_.activeTab();
    for (const auto& tab : tabs_.tabs()) {
        if (_views.count(tab->id)) continue;
        auto unloaded = unloaded_.find(tab->id);
        if (unloaded != unloaded_.end()) {
            if (!active || active->id != tab->id) continue;  // stays unloaded until shown
            restoring_[tab->id] = unloaded->second;
            reloaded_.insert(tab->id);
            unloaded_.erase(unloaded);
        }
        _views[tab->id] = &_buildTabWebView(tab);
    }
    if (!active) return;
    stack_.set_visible_child(*areas_[active->id]);
    if (active->id != shownId_) {
        reloaded_.erase(shownId_);  // the notice was seen
        shownId_ = active->id;
        usage_.shown(shownId_);
    }
    _refreshNotice();
}

void WebViewHost::releaseBackgroundMemory(MemoryWarning warning) {
    auto active = tabs_.activeTab();
    std::vector<std::string> loaded;
    for (const auto& tab : tabs_.tabs()) {
        if (_views.count(tab->id) && (!active || tab->id != active->id)) loaded.push_back(tab->id);
    }
    std::size_t count = loaded.size();
    if (warning == MemoryWarning::low) count = std::min<std::size_t>(1, count);
    if (warning == MemoryWarning::medium) count = (count + 1) / 2;
    const auto order = usage_.longestUnusedFirst(loaded);
    for (std::size_t i = 0; i < count; ++i) unloadTab(order[i]);
}

void WebViewHost::unloadTab(const std::string& id) {
    auto active = tabs_.activeTab();
    if ((active && active->id == id) || !_views.count(id)) return;
    // A question over the page waits for its answer; the page stays until it has one.
    if (areas_[id]->get_last_child() != _views[id]) return;
    auto controller = _controllers.find(id);
    // A page that does not answer cannot say where it was scrolled to.
    if (controller == _controllers.end() || !controller->second->responsive()) {
        _dropView(id, {});
        return;
    }
    WebViewController* view = controller->second;
    view->evaluateJavaScript("[scrollX, scrollY]", [this, id, view, alive = lifetime_.watch()](std::optional<std::string> json) {
        if (!alive.alive()) return;
        auto still = _controllers.find(id);
        if (still == _controllers.end() || still->second != view) return;
        ScrollPosition scroll;
        if (json) std::sscanf(json->c_str(), "[%lf,%lf]", &scroll.x, &scroll.y);
        _dropView(id, scroll);
    });
}

void WebViewHost::_dropView(const std::string& id, ScrollPosition scroll) {
    auto active = tabs_.activeTab();
    if (!_views.count(id) || (active && active->id == id)) return;
    debugLog("[wv] unloaded " + id + " to free memory");
    unloaded_[id] = scroll;
    _endView(id);
}

void WebViewHost::_endView(const std::string& id) {
    auto view = _views.find(id);
    if (view == _views.end()) return;
    viewLives_.erase(id);
    _controllers.erase(id);
    restoring_.erase(id);
    unresponsive_.erase(id);
    stack_.remove(*areas_[id]);  // destroys the view
    areas_.erase(id);
    _views.erase(view);
    tabs_.setCapture(id, {});  // its page took its devices along
    events_.publish<&TabViewListener::viewEnded>(id);
}

std::vector<std::string> WebViewHost::tabsSharingProcessWith(const std::string& tabId) const {
    std::vector<std::string> titles;
    auto controller = _controllers.find(tabId);
    if (controller == _controllers.end()) return titles;
    const auto sharing = controller->second->viewsSharingProcess();
    for (const auto& tab : tabs_.tabs()) {
        auto other = _controllers.find(tab->id);
        if (other == _controllers.end() || other->first == tabId) continue;
        if (std::find(sharing.begin(), sharing.end(), other->second) != sharing.end()) titles.push_back(tab->title);
    }
    return titles;
}

void WebViewHost::_refreshNotice() {
    auto active = tabs_.activeTab();
    if (!active) {
        notice_.hideNotice();
        return;
    }
    const std::string id = active->id;
    if (unresponsive_.count(id)) {
        notice_.showNotice(hungPageNoticeFor(tabsSharingProcessWith(id)), endProcessLabel, [this, id] {
            unresponsive_.erase(id);
            auto controller = _controllers.find(id);
            if (controller != _controllers.end()) controller->second->terminateWebProcess();
            _refreshNotice();
        });
    } else if (reloaded_.count(id)) {
        notice_.showNotice(reloadedNotice, dismissLabel, [this, id] {
            reloaded_.erase(id);
            _refreshNotice();
        });
    } else {
        notice_.hideNotice();
    }
}

Gtk::Widget& WebViewHost::_buildTabWebView(const std::shared_ptr<TabEntry>& tab) {
    const std::string id = tab->id;
    // WebKit may keep a view alive for a while after the host let it go (a load in flight):
    // its late events must reach neither the tab, which may have a new view, nor a host
    // that is gone.
    auto& life = viewLives_[id];
    life = std::make_unique<LifetimeToken>();
    const auto live = [watch = life->watch()](auto handler) {
        return [watch, handler = std::move(handler)](auto&&... args) {
            using Result = decltype(handler(args...));
            if (!watch.alive()) return Result();
            return handler(std::forward<decltype(args)>(args)...);
        };
    };
    WebViewEvents events;
    events.onCreated = live([this, id](WebViewController& controller) {
        _controllers[id] = &controller;
        events_.publish<&TabViewListener::viewCreated>(id, controller);
    });
    events.onLoadStart = live([this, id](WebViewController& c, const std::string& url) {
        _diagnostics.onLoadStart(c, url);
        events_.publish<&TabViewListener::loadStarted>(id, c, url);
    });
    events.onLoadStop = live([this, id](WebViewController& c, const std::string& url) {
        _diagnostics.onLoadStop(c, url);
        if (auto restore = restoring_.find(id); restore != restoring_.end()) {
            char script[96];
            std::snprintf(script, sizeof script, "scrollTo(%.0f, %.0f)", restore->second.x, restore->second.y);
            restoring_.erase(restore);
            c.evaluateJavaScript(script, [](std::optional<std::string>) {});
        }
        events_.publish<&TabViewListener::loadStopped>(id, c);
        applyUrlToTab(tabs_, id, url);
        _refreshCanGoBack(id, &c).detach();
    });
    events.onHistoryUpdate = live([this, id](WebViewController& c, const std::string& url, bool) {
        applyUrlToTab(tabs_, id, url);
        _refreshCanGoBack(id, &c).detach();
    });
    events.onTitleChanged = live([this, id](WebViewController&, const std::string& title) { applyTitleToTab(tabs_, id, title); });
    events.onLoadError = live([this, id](WebViewController& c, const LoadError& e) {
        _diagnostics.onReceivedError(c, e);
        events_.publish<&TabViewListener::loadFailed>(id, c, e);
    });
    events.onWebProcessTerminated = live([this, id](WebViewController& c, ProcessEnd end) {
        events_.publish<&TabViewListener::processEnded>(id, c, end);
    });
    events.onHttpError = live([this](WebViewController& c, const HttpError& e) { _diagnostics.onReceivedHttpError(c, e); });
    events.onConsoleMessage = live([this](WebViewController& c, const ConsoleMessage& m) { _diagnostics.onConsoleMessage(c, m); });
    events.onCreateWindow = live([this, id](WebViewController& c, CreateWindowRequest& request) {
        return events_.ask<&TabViewListener::createWindow>(id, c, request);
    });
    events.onScriptDialog = live([this, id](WebViewController&, ScriptDialog& question) {
        return events_.ask<&TabViewListener::scriptDialog>(id, question);
    });
    events.onResponsivenessChanged = live([this, id](WebViewController&, bool responsive) {
        if (responsive) {
            unresponsive_.erase(id);
        } else {
            debugLog("[wv] " + id + " is not responding");
            unresponsive_.insert(id);
        }
        _refreshNotice();
    });
    events.onDownload = live([this](WebViewController&, DownloadRequest& request) {
        events_.ask<&TabViewListener::download>(request);
    });
    events.onPermissionRequest = live([this, id](WebViewController&, PermissionRequest& request) {
        return events_.ask<&TabViewListener::permissionRequest>(id, request);
    });
    events.onPermissionQuery = live([this](WebViewController&, PermissionKind kind, const std::string& origin) {
        PermissionState state = PermissionState::ask;
        events_.publish<&TabViewListener::permissionQuery>(kind, origin, state);
        return state;
    });
    events.onCaptureStateChanged = live([this, id](WebViewController&, const CaptureState& state) {
        tabs_.setCapture(id, state);
        events_.publish<&TabViewListener::captureChanged>(id, state);
    });
    events.onNotification = live([this, id](WebViewController&, std::shared_ptr<PageNotification> notification) {
        return events_.ask<&TabViewListener::notification>(id, notification);
    });

    ViewOptions options;
    if (sharedProcessOrigin_) options.sharedProcessOrigin = sharedProcessOrigin_(tab->url);
    Gtk::Widget* view = facility_.createView(tab->url, std::move(events), options);
    view->set_hexpand(true);
    view->set_vexpand(true);
    auto* area = Gtk::make_managed<Gtk::Overlay>();
    area->set_child(*view);
    areas_[id] = area;
    stack_.add(*area, "tab-webview-" + id);
    return *view;
}

}  // namespace zephra::app
