#pragma once
// Notifications pages show with the Web Notifications API, through the same desktop
// notifications as the bridge's. A click brings the window forward, selects the tab that
// sent it and tells the page (its onclick runs). One the page closes itself, and every one
// of a tab that closes, is taken off the desktop.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/tabs/tabs_controller.h"
#include "app/tabs/webview_host.h"
#include "common/lifetime_token.h"

namespace zephra::app {

// The desktop's "click on the notification" action, and its label where a server shows one.
inline constexpr const char* pageNotificationClick = "default";
inline constexpr const char* pageNotificationClickLabel = "Open";

class PageNotifications {
public:
    // Shows one on the desktop; `clicked` runs when the user clicks it, `shown` gets the
    // desktop's id of it (0: not shown).
    using Show = std::function<void(const std::string& title, const std::string& body, std::function<void()> clicked,
                                    std::function<void(std::uint32_t id)> shown)>;
    // Takes one off the desktop by that id.
    using Withdraw = std::function<void(std::uint32_t id)>;

    PageNotifications(WebViewHost& host, TabsController& tabs, Show show, Withdraw withdraw,
                      std::function<void()> bringWindowForward);
    PageNotifications(const PageNotifications&) = delete;
    PageNotifications& operator=(const PageNotifications&) = delete;

private:
    struct Shown {
        std::shared_ptr<plugins::web_view::PageNotification> page;  // the engine's side
        std::uint32_t desktopId = 0;                                 // 0 until the desktop answers
    };

    bool _show(const std::string& tabId, std::shared_ptr<plugins::web_view::PageNotification> notification);
    // The page withdrew it, or its view went.
    void _withdraw(const std::string& tabId, std::uint64_t id);
    void _takeOffDesktop(const std::string& tabId, std::uint32_t desktopId);

    TabsController& tabs_;
    Show show_;
    Withdraw withdraw_;
    std::function<void()> bringWindowForward_;
    // Each shown notification by tab and the engine's id, until its tab closes or the page
    // withdraws it.
    std::map<std::string, std::map<std::uint64_t, Shown>> shown_;
    TabViewEvents::Subscription subscription_;
    LifetimeToken lifetime_;
};

}  // namespace zephra::app
