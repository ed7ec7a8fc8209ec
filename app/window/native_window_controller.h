#pragma once
// The application's client of the host's window channel. Without a host handler, or for a
// method the host does not implement, actions quietly do nothing and queries answer false.
#include "app/support/observable_value.h"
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
    // Whether closing keeps the program in the tray (while an icon is there) or quits; an
    // event nothing waits for.
    void setKeepRunningInTray(bool keep);

    // What the host's "windowStateChanged" calls last said. The controller answers those
    // calls itself for its whole life, so that listeners come and go without touching the
    // channel (a page finalised after the host dropped the messenger must not).
    ObservableValue<bool>& reportedMaximized() { return reportedMaximized_; }

private:
    // An error answer is passed on to the caller.
    Task<void> _invoke(std::string method);
    // An error answer, or an answer without a boolean, counts as false.
    Task<bool> _query(std::string method);

    channel::MethodChannel channel_;
    ObservableValue<bool> reportedMaximized_{false};
};

}  // namespace zephra::app
