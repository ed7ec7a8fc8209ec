#pragma once
#include <optional>
#include <string>

namespace zephra::app {

// Where a click on a notification goes: the target resolved against the server base URL
// in force at click time by URI rules, and only when that stays on the server's origin
// (scheme, host and port); nowhere otherwise.
std::optional<std::string> notificationTargetUrl(const std::string& payload, const std::string& baseUrl);

}  // namespace zephra::app
