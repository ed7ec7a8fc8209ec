#include "app/page/page_new_windows.h"

#include <glibmm/main.h>

#include "app/page/sign_in_popup.h"
#include "app/support/debug_log.h"
#include "app/support/text.h"
#include "app/tabs/new_window_routing.h"

namespace zephra::app {

using namespace plugins::web_view;

PageNewWindows::PageNewWindows(TabsController& tabs, ModalHost& dialogs, TabViewEvents& events, PopupTrust trust)
    : tabs_(tabs), dialogs_(dialogs), trust_(std::move(trust)) {
    TabViewListener listener;
    listener.createWindow = [this](const std::string& tabId, WebViewController& opener, CreateWindowRequest& request) {
        return handle(tabId, opener, request);
    };
    listener.viewEnded = [this](const std::string& tabId) { viewEnded(tabId); };
    subscription_ = events.subscribe(std::move(listener));
}

PageNewWindows::~PageNewWindows() {
    // The pop-ups go with the page; while the root itself goes, they go with it.
    if (!dialogs_.mounted()) return;
    for (auto& [tab, open] : popups_) {
        for (auto& popup : open) popup->close();
    }
}

bool PageNewWindows::handle(const std::string& tabId, WebViewController& opener, CreateWindowRequest& request) {
    Task<bool> answer = _onCreateWindow(tabId, opener, request);
    // Still running: the pop-up shows the request's view and answers when it closes.
    return answer.done() ? answer.result() : true;
}

void PageNewWindows::viewEnded(const std::string& tabId) {
    guard_.forget(tabId);
    auto it = popups_.find(tabId);
    if (it == popups_.end()) return;
    const auto open = std::move(it->second);
    popups_.erase(it);
    for (const auto& popup : open) popup->close();
}

Task<bool> PageNewWindows::_onCreateWindow(std::string tabId, WebViewController& opener, CreateWindowRequest& request) {
    if (!dialogs_.mounted()) co_return false;
    NewWindowRoute route = routeForCreateWindowUrl(request.url);
    // The pop-up is the application's own chrome: another site's window opens as any other
    // would, so an empty one, which it could fill with a form of its own, opens nothing.
    if (route == NewWindowRoute::authPopup && !_onServer(opener.url())) route = NewWindowRoute::newTab;
    if (auto refusal = guard_.refusal({tabId, request.url, request.userGesture}, route)) {
        debugLog(escapeControlCharacters(*refusal));  // the address is the page's
        co_return false;
    }
    if (route == NewWindowRoute::authPopup) co_return co_await _showSignInPopup(std::move(tabId), request);
    // The engine asks from inside its own create request; a view made related to the opener
    // there becomes the opener's window, so the tab is added once the request has returned.
    Glib::signal_idle().connect_once([this, alive = lifetime_.watch(), url = *request.url] {
        if (alive.alive()) tabs_.addTabWithUrl(url);
    });
    co_return true;
}

bool PageNewWindows::_popupMayShow(const std::string& url) const {
    if (url == "about:blank") return true;
    const PopupAddress address = popupAddressOf(url);
    return address.web && !address.host.empty() && (isAuthPopupUrl(url) || _onServer(url));
}

Task<bool> PageNewWindows::_showSignInPopup(std::string tabId, CreateWindowRequest& request) {
    auto popup = std::make_shared<OpenPopup>();
    // Built before the first suspension: the request's view can only be had now.
    SignInPopupPolicy policy{[this, alive = lifetime_.watch()](const std::string& url) { return alive.alive() && _popupMayShow(url); },
                             trust_.openInBrowser};
    auto* content =
        new SignInPopup(request.windowId, request.openRelatedView, _popupDiagnostics, std::move(policy), [popup] { popup->close(); });
    if (!content->hasView()) {
        delete content;
        co_return false;
    }
    Gtk::manage(content);
    popups_[tabId].push_back(popup);
    auto alive = lifetime_.watch();
    // A named awaitable, not a temporary in the co_await: GCC 12 destroys such a temporary's
    // captures a second time when the frame goes, which freed `popup` under its last owner.
    Callback<bool> popupClosed([this, popup, content](std::function<void(bool)> done) {
        popup->route = dialogs_.showModal(
            *content,
            [popup, done] {
                popup->open = false;
                done(true);
            },
            ModalOptions{.dismissOnClickOutside = false});
        if (!popup->route) {
            popup->open = false;
            done(false);
            return;
        }
        content->focusView();
    });
    const bool closed = co_await popupClosed;
    if (alive.alive()) {
        auto it = popups_.find(tabId);
        if (it != popups_.end()) std::erase(it->second, popup);
    }
    co_return closed;
}

}  // namespace zephra::app
