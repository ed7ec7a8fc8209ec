#pragma once
// The client of the host's system-theme channel: whether the taskbar (the panel the tray
// icon sits on) is light, and its changes.
#include <functional>

#include "app/support/task.h"
#include "channel/method_channel.h"

namespace zephra::app {

class SystemThemeChannel {
public:
    explicit SystemThemeChannel(channel::BinaryMessenger& messenger);

    // Called with true when the taskbar turned light; absent until someone listens.
    std::function<void(bool light)> onChanged;

    // False only for the answer "dark"; a host without the method, or a failed call
    // (logged), counts as light.
    Task<bool> isLight();

    // Installs `_handleNativeCall` for the host's calls on the channel.
    void listen();

private:
    void _handleNativeCall(const channel::MethodCall& call, channel::MethodResponder& respond);

    channel::MethodChannel channel_;
};

}  // namespace zephra::app
