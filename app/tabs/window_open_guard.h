#pragma once
// What pages may open. A window becomes a tab only for a web address (http, https); the
// sign-in pop-up also takes a window with no address or about:blank, which it hosts as the
// opener's related view. Other schemes (file:, data:, javascript:, blob:, …) open nothing:
// the application would load them itself and pass by the engine's rule that web pages
// cannot open local files. And a page gets at most one window per user gesture, as browsers'
// pop-up blockers allow.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "app/tabs/new_window_routing.h"

namespace zephra::app {

struct WindowRequestFacts {
    std::string openerTab;                    // whose view asks, for counting its gestures
    std::optional<std::string> url;           // absent when the request carries none
    std::optional<std::uint64_t> userGesture;  // absent without a gesture
};

class WindowOpenGuard {
public:
    // Nothing when the window may open on `route` (and the gesture is then spent), else the
    // "[wv] " line that says why not.
    std::optional<std::string> refusal(const WindowRequestFacts& request, NewWindowRoute route);
    // The tab's view went away. A view made anew counts its gestures from the start, so its
    // first ones must not meet the old view's.
    void forget(const std::string& openerTab) { spentGestures_.erase(openerTab); }

private:
    std::map<std::string, std::uint64_t> spentGestures_;  // by tab: last gesture that opened a window
};

}  // namespace zephra::app
