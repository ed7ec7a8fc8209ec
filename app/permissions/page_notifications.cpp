/*
 * Shows each page notification on the desktop through the injected callbacks and tracks it in
 * shown_, by tab and the engine's id. The desktop id arrives later, so an entry is stored with id
 * 0 first and filled in when the desktop answers. Withdrawal by the page goes through _withdraw,
 * and closing a tab drops all of that tab's entries. Both paths end in _takeOffDesktop.
 */
#include "app/permissions/page_notifications.h"

#include "app/support/debug_log.h"

namespace zephra::app {

PageNotifications::PageNotifications(WebViewHost& host, TabsController& tabs, Show show, Withdraw withdraw,
                                     std::function<void()> bringWindowForward)
    : tabs_(tabs), show_(std::move(show)), withdraw_(std::move(withdraw)), bringWindowForward_(std::move(bringWindowForward)) {
    TabViewListener listener;
    listener.notification = [this](const std::string& tabId, std::shared_ptr<plugins::web_view::PageNotification> notification) {
        return _show(tabId, std::move(notification));
    };
    listener.tabClosed = [this](const std::string& tabId) {
        auto tab = shown_.find(tabId);
        if (tab == shown_.end()) return;
        // The tab's entries are moved out and erased before the loop. Entries still at desktop id
        // 0 are skipped by _takeOffDesktop.
        const auto closing = std::move(tab->second);
        shown_.erase(tab);
        for (const auto& [id, shown] : closing) _takeOffDesktop(tabId, shown.desktopId);
    };
    subscription_ = host.events().subscribe(std::move(listener));
}

bool PageNotifications::_show(const std::string& tabId, std::shared_ptr<plugins::web_view::PageNotification> notification) {
    // Without a way to show it, false is returned and nothing is tracked.
    if (!show_) return false;
    const std::uint64_t id = notification->id();
    // Each callback below checks this token, so none of them touches this object once the token
    // reports it gone.
    const auto alive = lifetime_.watch();
    notification->onWithdrawn([this, alive, tabId, id] {
        if (alive.alive()) _withdraw(tabId, id);
    });
    shown_[tabId][id] = Shown{notification, 0};
    debugLog("[permissions] " + tabId + " shows a notification");
    // A weak pointer lets the click reach the page only while the notification still exists. The
    // shown_ entry holds the strong one.
    std::weak_ptr<plugins::web_view::PageNotification> page = notification;
    show_(
        notification->title(), notification->body(),
        [this, alive, tabId, page] {
            if (!alive.alive()) return;
            debugLog("[permissions] notification of " + tabId + " clicked");
            tabs_.activate(tabId);
            if (bringWindowForward_) bringWindowForward_();
            if (auto still = page.lock()) still->clicked();
        },
        [this, alive, tabId, id](std::uint32_t desktopId) {
            // 0 means the desktop did not show it. Otherwise the id is recorded if the entry is
            // still there.
            if (!desktopId || !alive.alive()) return;
            if (auto tab = shown_.find(tabId); tab != shown_.end()) {
                if (auto shown = tab->second.find(id); shown != tab->second.end()) {
                    shown->second.desktopId = desktopId;
                    return;
                }
            }
            // Withdrawn while the desktop was still answering: it goes at once.
            _takeOffDesktop(tabId, desktopId);
        });
    return true;
}

void PageNotifications::_withdraw(const std::string& tabId, std::uint64_t id) {
    auto tab = shown_.find(tabId);
    if (tab == shown_.end()) return;
    auto shown = tab->second.find(id);
    if (shown == tab->second.end()) return;
    const std::uint32_t desktopId = shown->second.desktopId;
    tab->second.erase(shown);
    // An emptied tab entry is removed, so shown_ keys only tabs that still have notifications.
    if (tab->second.empty()) shown_.erase(tab);
    _takeOffDesktop(tabId, desktopId);
}

void PageNotifications::_takeOffDesktop(const std::string& tabId, std::uint32_t desktopId) {
    // A desktop id of 0 means the desktop never gave one, so there is nothing to take off.
    if (!desktopId || !withdraw_) return;
    debugLog("[permissions] a notification of " + tabId + " is withdrawn");
    withdraw_(desktopId);
}

}  // namespace zephra::app
