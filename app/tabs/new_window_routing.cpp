/*
 * Sends a page-opened window to the sign-in pop-up when its lower-cased host matches a sign-in
 * host, exactly or as a subdomain.
 */
#include "app/tabs/new_window_routing.h"

#include <glib.h>

#include "app/settings/build_settings.h"
#include "common/web_address.h"

namespace zephra::app {
namespace {


}  // namespace

std::string toString(NewWindowRoute route) {
    return route == NewWindowRoute::authPopup ? "NewWindowRoute.authPopup" : "NewWindowRoute.newTab";
}

bool isAuthPopupUrl(const std::optional<std::string>& url, std::span<const std::string_view> signInHosts) {
    if (!url) return true;
    // Only the URL's host is lower-cased, so the entries in `signInHosts` must already be lower
    // case to match.
    const std::string host = lowerCaseHostOf(*url);
    if (host.empty()) return true;
    for (std::string_view signIn : signInHosts) {
        // Example: signIn "example.org" is 11 characters. For "a.example.org" the character before
        // the last 11 is '.', so it matches; for "aexample.org" it is 'a', so it does not.
        if (host == signIn) return true;
        // Subdomains only at a dot: "evilaccounts.google.com" is not one.
        if (host.size() > signIn.size() && host.ends_with(signIn) && host[host.size() - signIn.size() - 1] == '.') {
            return true;
        }
    }
    return false;
}

bool isAuthPopupUrl(const std::optional<std::string>& url) { return isAuthPopupUrl(url, settings::signInHosts); }

NewWindowRoute routeForCreateWindowUrl(const std::optional<std::string>& url) {
    return isAuthPopupUrl(url) ? NewWindowRoute::authPopup : NewWindowRoute::newTab;
}

}  // namespace zephra::app
