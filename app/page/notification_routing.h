#pragma once
// Where a click on one of our notifications goes: its target, in the active tab.
#include <string>

#include "plugins/web_view/web_view.h"

namespace zephra::app {

// Nothing without a payload or an active tab, or when the target leaves the server's origin.
void openNotificationTarget(const std::string& payload, plugins::web_view::WebViewController* activeTab,
                            const std::string& baseUrl);

}  // namespace zephra::app
