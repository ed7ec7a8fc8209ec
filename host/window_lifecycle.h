#pragma once
// What closing means for the one top-level window: it hides until the host is quitting.
namespace zephra::host {

class WindowLifecycle {
public:
    enum class State { createdHidden, shown, hidden, destroyed };
    enum class CloseAction { hide, destroy };

    State state() const { return state_; }
    bool quitting() const { return quitting_; }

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
};

}  // namespace zephra::host
