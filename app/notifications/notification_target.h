#pragma once
#include <optional>
#include <string>

namespace zephra::app {

// Where a click on a notification goes: an absolute http(s) address as it is, anything
// without a scheme under the server base URL in force at click time, joined as written;
// nowhere for other schemes.
std::optional<std::string> notificationTargetUrl(const std::string& payload, const std::string& baseUrl);

}  // namespace zephra::app
