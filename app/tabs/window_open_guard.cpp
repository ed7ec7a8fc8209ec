#include "app/tabs/window_open_guard.h"

#include "common/web_address.h"

namespace zephra::app {
namespace {

// No address at all: the page fills the window itself (window.open() and about:blank).
bool blank(const std::optional<std::string>& url) { return !url || url->empty() || *url == "about:blank"; }

}  // namespace

std::optional<std::string> WindowOpenGuard::refusal(const WindowRequestFacts& request, NewWindowRoute route) {
    const std::string shown = request.url.value_or("null");
    if (blank(request.url)) {
        if (route != NewWindowRoute::authPopup) return "[wv] refused a window without an address: " + shown;
    } else {
        if (!isWebAddress(*request.url)) {
            const std::string scheme = schemeOf(*request.url);
            return "[wv] refused a window for a " + (scheme.empty() ? std::string("non-URL") : scheme + ":") +
                   " address: " + shown;
        }
        if (!parsesAsUri(*request.url)) return "[wv] refused a window for an address that does not parse: " + shown;
    }
    if (!request.userGesture) return "[wv] refused a window opened without a user gesture: " + shown;
    auto spent = spentGestures_.find(request.openerTab);
    if (spent != spentGestures_.end() && spent->second == *request.userGesture) {
        return "[wv] refused a second window for one user gesture: " + shown;
    }
    spentGestures_[request.openerTab] = *request.userGesture;
    return std::nullopt;
}

}  // namespace zephra::app
