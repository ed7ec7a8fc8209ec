#pragma once
// Looks at top-level windows on the test display the way a window manager would.
#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace zephra::testing {

class X11Display {
public:
    X11Display();
    ~X11Display();
    bool ok() const { return display_ != nullptr; }
    Display* display() const { return display_; }

    std::optional<Window> findByTitle(const std::string& title);
    bool isViewable(Window window);
    // The WM_DELETE_WINDOW request a window manager sends for the close button.
    void requestClose(Window window);

    // Wait (bounded, turning the test's main context) until a window with this title is
    // viewable, or until none is.
    std::optional<Window> awaitViewable(const std::string& title);
    bool awaitHidden(const std::string& title);

private:
    std::optional<Window> search(Window parent, const std::string& title);
    Display* display_ = nullptr;
};

}  // namespace zephra::testing
