#pragma once
// What becomes of the windows that pages open: a sign-in window of one of the server's own
// pages goes into the modal sign-in pop-up as the opener's related view, a web address into
// a new active tab; anything else (other schemes, windows without a user gesture, a second
// window for one gesture, an empty window of another site) opens nothing and says why in one
// "[wv] " line.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/diagnostics/webview_diagnostics.h"
#include "app/support/task.h"
#include "app/tabs/tab_view_events.h"
#include "app/tabs/tabs_controller.h"
#include "app/tabs/window_open_guard.h"
#include "app/widgets/modal_host.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {

// What the page knows of the server, so that only its own pages get the sign-in pop-up.
struct PopupTrust {
    // True for a URL on the server's origin; unset, no URL is.
    std::function<bool(const std::string& url)> onServer;
    // Where the pop-up's pages go when they leave the sign-in hosts and the server.
    std::function<void(const std::string& url)> openInBrowser;
};

class PageNewWindows {
public:
    // Answers the tabs' create-window requests published on `events`.
    PageNewWindows(TabsController& tabs, ModalHost& dialogs, TabViewEvents& events, PopupTrust trust);
    ~PageNewWindows();
    PageNewWindows(const PageNewWindows&) = delete;
    PageNewWindows& operator=(const PageNewWindows&) = delete;

    // WebKit needs its answer before the call returns: true once the window has a tab or
    // the pop-up shows it.
    bool handle(const std::string& tabId, plugins::web_view::WebViewController& opener,
                plugins::web_view::CreateWindowRequest& request);
    // The tab's view went away (its tab closed or it was unloaded): the pop-ups it opened go
    // with it.
    void viewEnded(const std::string& tabId);

    const WebViewDiagnostics& popupDiagnostics() const { return _popupDiagnostics; }

    // Answers once the request has been taken care of: at once for a tab, after the
    // pop-up has closed for a sign-in window; false when it was refused.
    Task<bool> _onCreateWindow(std::string tabId, plugins::web_view::WebViewController& opener,
                               plugins::web_view::CreateWindowRequest& request);
    Task<bool> _showSignInPopup(std::string tabId, plugins::web_view::CreateWindowRequest& request);

private:
    struct OpenPopup {
        ModalRoute* route = nullptr;
        bool open = true;
        void close() {
            if (open && route) route->close();
        }
    };

    bool _onServer(const std::string& url) const { return trust_.onServer && trust_.onServer(url); }
    // A top-level address the pop-up may show: a sign-in host or the server, or the blank
    // document it starts with.
    bool _popupMayShow(const std::string& url) const;

    TabsController& tabs_;
    ModalHost& dialogs_;
    PopupTrust trust_;
    WebViewDiagnostics _popupDiagnostics{"wv-popup"};
    WindowOpenGuard guard_;
    std::map<std::string, std::vector<std::shared_ptr<OpenPopup>>> popups_;  // by opener tab
    TabViewEvents::Subscription subscription_;
    LifetimeToken lifetime_;
};

}  // namespace zephra::app
