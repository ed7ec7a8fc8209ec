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
    const void* opener = nullptr;             // the asking view, for counting its gestures
    std::optional<std::string> url;           // absent when the request carries none
    std::optional<std::uint64_t> userGesture;  // absent without a gesture
};

class WindowOpenGuard {
public:
    // Nothing when the window may open on `route` (and the gesture is then spent), else the
    // "[wv] " line that says why not.
    std::optional<std::string> refusal(const WindowRequestFacts& request, NewWindowRoute route);
    // The view went away; its gestures need no memory.
    void forget(const void* opener) { spentGestures_.erase(opener); }

private:
    std::map<const void*, std::uint64_t> spentGestures_;  // last gesture that opened a window
};

}  // namespace zephra::app
