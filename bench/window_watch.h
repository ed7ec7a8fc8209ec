#pragma once
// The bench's view of its X display: when each top-level window was mapped (watched from
// before a program starts, so no polling delay), and the keyboard, which it drives through
// XTest itself so that a key's send time is not a helper program's start-up.
#include <X11/Xlib.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zephra::bench {

class WindowWatch {
public:
    // Watches on the thread-default main context. Throws std::runtime_error without a display.
    WindowWatch();
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // The first top-level window mapped since the watch began whose title is now `title`,
    // and the epoch milliseconds at which its map reached the bench.
    std::optional<std::pair<Window, double>> mapped(const std::string& title);
    // Keyboard focus to the window, as `xdotool windowfocus --sync` gives it.
    void focus(Window window);
    // Presses and releases `key` while holding the modifiers; returns the epoch milliseconds
    // taken just before the events go to the server.
    double press(std::initializer_list<KeySym> modifiers, KeySym key);

private:
    void drain();

    Display* events_ = nullptr;  // maps only; never waits for a reply after the start
    Display* requests_ = nullptr;
    unsigned source_ = 0;
    std::vector<std::pair<Window, double>> mapped_;
};

}  // namespace zephra::bench
