#include "app/permissions/page_notifications.h"

#include "app/support/debug_log.h"

namespace zephra::app {

PageNotifications::PageNotifications(WebViewHost& host, TabsController& tabs, Show show, std::function<void()> bringWindowForward)
    : tabs_(tabs), show_(std::move(show)), bringWindowForward_(std::move(bringWindowForward)) {
    TabViewListener listener;
    listener.notification = [this](const std::string& tabId, std::shared_ptr<plugins::web_view::PageNotification> notification) {
        return _show(tabId, std::move(notification));
    };
    listener.tabClosed = [this](const std::string& tabId) { shown_.erase(tabId); };
    subscription_ = host.events().subscribe(std::move(listener));
}

bool PageNotifications::_show(const std::string& tabId, std::shared_ptr<plugins::web_view::PageNotification> notification) {
    if (!show_) return false;
    const std::uint64_t id = notification->id();
    std::weak_ptr<bool> alive = alive_;
    notification->onWithdrawn([this, alive, tabId, id] {
        if (alive.expired()) return;
        if (auto tab = shown_.find(tabId); tab != shown_.end()) tab->second.erase(id);
    });
    shown_[tabId][id] = notification;
    debugLog("[permissions] " + tabId + " shows a notification");
    std::weak_ptr<plugins::web_view::PageNotification> page = notification;
    show_(notification->title(), notification->body(), [this, alive, tabId, page] {
        if (alive.expired()) return;
        debugLog("[permissions] notification of " + tabId + " clicked");
        tabs_.activate(tabId);
        if (bringWindowForward_) bringWindowForward_();
        if (auto still = page.lock()) still->clicked();
    });
    return true;
}

}  // namespace zephra::app
