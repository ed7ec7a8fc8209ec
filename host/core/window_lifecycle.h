#pragma once
// What closing means for the one top-level window: it hides while something can bring it
// back (the tray icon), and ends the program like "quit" otherwise or once quitting.
#include <functional>

namespace zephra::host {

class WindowLifecycle {
public:
    enum class State { createdHidden, shown, hidden, destroyed };
    enum class CloseAction { hide, destroy };

    State state() const { return state_; }
    bool quitting() const { return quitting_; }

    // Asked at each close request: may the window hide, i.e. is a tray icon registered?
    // Without it (nothing told) closing hides.
    void setHideOnClose(std::function<bool()> hideOnClose) { hideOnClose_ = std::move(hideOnClose); }

    void shown();
    void hidden();
    // A close request from the desktop or from "close".
    CloseAction closeRequested();
    // "quit": the window is destroyed right away, without a close request.
    void quit();
    // The session asks whether it may end: yes, and from now on closing ends the program.
    bool sessionEndQueried();
    void destroyed();

private:
    State state_ = State::createdHidden;
    bool quitting_ = false;  // never cleared once set
    std::function<bool()> hideOnClose_;
};

}  // namespace zephra::host
