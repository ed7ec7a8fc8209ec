#include "host/core/window_lifecycle.h"

namespace zephra::host {

void WindowLifecycle::shown() {
    if (state_ != State::destroyed) state_ = State::shown;
}

void WindowLifecycle::hidden() {
    if (state_ != State::destroyed) state_ = State::hidden;
}

WindowLifecycle::CloseAction WindowLifecycle::closeRequested() {
    // A hidden window with no icon to bring it back would leave an unreachable process.
    if (!quitting_ && hideOnClose_ && !hideOnClose_()) quitting_ = true;
    if (quitting_) {
        state_ = State::destroyed;
        return CloseAction::destroy;
    }
    hidden();
    return CloseAction::hide;
}

void WindowLifecycle::quit() {
    quitting_ = true;
    state_ = State::destroyed;
}

bool WindowLifecycle::sessionEndQueried() {
    quitting_ = true;
    return true;
}

void WindowLifecycle::destroyed() { state_ = State::destroyed; }

}  // namespace zephra::host
