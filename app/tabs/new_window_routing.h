#pragma once
// Where a window that a page opens goes: an identity provider's sign-in window into the
// sign-in pop-up (it keeps its opener), everything else into a new tab.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zephra::app {

enum class NewWindowRoute { authPopup, newTab };

// "NewWindowRoute.authPopup", "NewWindowRoute.newTab".
std::string toString(NewWindowRoute route);

// True when the URL is absent, has no host (also when it cannot be parsed), or its host is
// one of `signInHosts` or a subdomain of one; letter case does not count.
bool isAuthPopupUrl(const std::optional<std::string>& url, std::span<const std::string_view> signInHosts);
// With the build's sign-in hosts.
bool isAuthPopupUrl(const std::optional<std::string>& url);

NewWindowRoute routeForCreateWindowUrl(const std::optional<std::string>& url);

}  // namespace zephra::app
