#pragma once
// Decides what pages ask of the user's devices and desktop. A remembered decision answers
// at once; otherwise the asking tab gets one card (several requests of one page join it),
// shown while the tab is on screen: a background tab's request waits until the tab is
// selected, never taking the window, and is refused if it was not shown in time. Requests
// end refused when their tab closes, its view goes or it loads another document.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/page_scrim.h"
#include "app/permissions/permission_card.h"
#include "app/permissions/permission_store.h"
#include "app/support/scheduler.h"
#include "app/tabs/tabs_controller.h"
#include "app/tabs/webview_host.h"

namespace zephra::app {

inline constexpr std::chrono::seconds backgroundRequestTimeout{60};

class SitePermissionRequests {
public:
    // `notificationPermissions` tells the engine the remembered notification decisions.
    using NotificationPermissions =
        std::function<void(const std::vector<std::string>& allowed, const std::vector<std::string>& denied)>;

    SitePermissionRequests(WebViewHost& host, TabsController& tabs, PermissionStore& store, Scheduler& scheduler,
                           NotificationPermissions notificationPermissions = {});
    ~SitePermissionRequests();
    SitePermissionRequests(const SitePermissionRequests&) = delete;
    SitePermissionRequests& operator=(const SitePermissionRequests&) = delete;

    // Answers now or later; false when the request cannot be decided (no origin).
    bool decide(const std::string& tabId, plugins::web_view::PermissionRequest& request);
    plugins::web_view::PermissionState stateFor(PermissionKind kind, const std::string& origin) const;

    // The card on screen over a tab's page, if any.
    PermissionCard* cardOf(const std::string& tabId);

private:
    // The requests of one page waiting for the user.
    struct Waiting {
        std::string origin;
        std::vector<PermissionKind> kinds;  // the undecided ones, asked together
        std::string detail;
        std::vector<std::function<void(bool)>> answers;
        PermissionCard* card = nullptr;
        PageScrim* scrim = nullptr;
        std::unique_ptr<OneShotTimer> timeout;
    };

    void _showIfOnScreen(const std::string& tabId);
    void _showAll();
    // nothing: dismissed, answered "no" without remembering it.
    void _finish(const std::string& tabId, std::optional<Decision> decision);
    void _refuseWaiting(const std::string& tabId);
    std::string _question(const Waiting& waiting) const;

    WebViewHost& host_;
    TabsController& tabs_;
    PermissionStore& store_;
    Scheduler& scheduler_;
    NotificationPermissions notificationPermissions_;
    std::map<std::string, Waiting> waiting_;  // by tab
    TabViewEvents::Subscription subscription_;
    Observable::ListenerId tabsListener_ = 0;
    Observable::ListenerId storeListener_ = 0;
};

}  // namespace zephra::app
