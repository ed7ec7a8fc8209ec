#pragma once
// What becomes of the windows that pages open: a sign-in window goes into the modal sign-in
// pop-up as the opener's related view, a web address into a new active tab; anything else
// (other schemes, windows without a user gesture, a second window for one gesture) opens
// nothing and says why in one "[wv] " line.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/diagnostics/webview_diagnostics.h"
#include "app/support/task.h"
#include "app/tabs/tabs_controller.h"
#include "app/tabs/window_open_guard.h"
#include "app/widgets/modal_host.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {

class PageNewWindows {
public:
    PageNewWindows(TabsController& tabs, ModalHost& dialogs);
    ~PageNewWindows();
    PageNewWindows(const PageNewWindows&) = delete;
    PageNewWindows& operator=(const PageNewWindows&) = delete;

    // The create-window hook of the tab views. WebKit needs its answer before the call
    // returns: true once the window has a tab or the pop-up shows it.
    bool handle(const std::string& tabId, plugins::web_view::WebViewController& opener,
                plugins::web_view::CreateWindowRequest& request);
    // The tab went away: its pop-ups go with it.
    void tabRemoved(const std::string& tabId);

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

    TabsController& tabs_;
    ModalHost& dialogs_;
    WebViewDiagnostics _popupDiagnostics{"wv-popup"};
    WindowOpenGuard guard_;
    std::map<std::string, std::vector<std::shared_ptr<OpenPopup>>> popups_;  // by opener tab
    LifetimeToken lifetime_;
};

}  // namespace zephra::app
