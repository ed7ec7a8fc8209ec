#include "app/page/notification_routing.h"

#include "app/notifications/notification_target.h"

namespace zephra::app {

void openNotificationTarget(const std::string& payload, plugins::web_view::WebViewController* activeTab,
                            const std::string& baseUrl) {
    if (payload.empty() || !activeTab) return;
    if (auto url = notificationTargetUrl(payload, baseUrl)) activeTab->loadUrl(*url);
}

}  // namespace zephra::app
