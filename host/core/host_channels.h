#pragma once
// The four host channels with their handlers, and the two events the host sends.
#include <memory>

#include "channel/method_channel.h"
#include "host/core/host_window.h"

namespace zephra::host {

class HostChannels {
public:
    HostChannels(channel::BinaryMessenger& messenger, HostWindow& window);
    // Removes the handlers in the order theme, window, dock badge, system theme.
    ~HostChannels();
    HostChannels(const HostChannels&) = delete;
    HostChannels& operator=(const HostChannels&) = delete;

    void notifyWindowStateChanged(bool maximized);
    void notifyTaskbarThemeChanged(const std::string& mode);

private:
    void handleTheme(const channel::MethodCall& call, channel::MethodResponder& respond);
    void handleWindow(const channel::MethodCall& call, channel::MethodResponder& respond);
    void handleDockBadge(const channel::MethodCall& call, channel::MethodResponder& respond);
    void handleSystemTheme(const channel::MethodCall& call, channel::MethodResponder& respond);

    HostWindow& window_;
    channel::MethodChannel theme_;
    channel::MethodChannel windowChannel_;
    channel::MethodChannel dockBadge_;
    channel::MethodChannel systemTheme_;
};

}  // namespace zephra::host
