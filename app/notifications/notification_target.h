#pragma once
#include <string>

namespace zephra::app {

// Where a click on a notification goes: an absolute URI as it is, anything else under the
// server base URL in force at click time, joined as written.
std::string notificationTargetUrl(const std::string& payload, const std::string& baseUrl);

}  // namespace zephra::app
