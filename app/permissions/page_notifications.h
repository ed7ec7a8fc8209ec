#pragma once
// Notifications pages show with the Web Notifications API, through the same desktop
// notifications as the bridge's. A click brings the window forward, selects the tab that
// sent it and tells the page (its onclick runs).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/tabs/tabs_controller.h"
#include "app/tabs/webview_host.h"

namespace zephra::app {

// The desktop's "click on the notification" action, and its label where a server shows one.
inline constexpr const char* pageNotificationClick = "default";
inline constexpr const char* pageNotificationClickLabel = "Open";

class PageNotifications {
public:
    // Shows one on the desktop; `clicked` runs when the user clicks it.
    using Show = std::function<void(const std::string& title, const std::string& body, std::function<void()> clicked)>;

    PageNotifications(WebViewHost& host, TabsController& tabs, Show show, std::function<void()> bringWindowForward);
    PageNotifications(const PageNotifications&) = delete;
    PageNotifications& operator=(const PageNotifications&) = delete;

private:
    bool _show(const std::string& tabId, std::shared_ptr<plugins::web_view::PageNotification> notification);

    TabsController& tabs_;
    Show show_;
    std::function<void()> bringWindowForward_;
    // The engine's side of each shown notification, by tab, until its tab closes or the page
    // withdraws it.
    std::map<std::string, std::map<std::uint64_t, std::shared_ptr<plugins::web_view::PageNotification>>> shown_;
    TabViewEvents::Subscription subscription_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zephra::app
