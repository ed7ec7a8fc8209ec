#pragma once
// The application's client of the host's window channel. Without a host handler, or for a
// method the host does not implement, actions quietly do nothing and queries answer false.
#include "app/support/task.h"
#include "channel/method_channel.h"

namespace zephra::app {

class NativeWindowController {
public:
    explicit NativeWindowController(channel::BinaryMessenger& messenger);

    Task<void> show();
    Task<void> quit();
    Task<void> close();
    Task<void> minimize();
    Task<void> maximizeRestore();
    // Answers only once the move has ended.
    Task<void> startDrag();
    Task<bool> isMaximized();
    Task<bool> customFrameActive();

    // The channel the page also uses for the host's "windowStateChanged" calls.
    channel::MethodChannel& channel() { return channel_; }

private:
    // An error answer is passed on to the caller.
    Task<void> _invoke(std::string method);
    // An error answer, or an answer without a boolean, counts as false.
    Task<bool> _query(std::string method);

    channel::MethodChannel channel_;
};

}  // namespace zephra::app
