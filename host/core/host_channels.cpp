#include "host/core/host_channels.h"

#include "channel/engine_context.h"

namespace zephra::host {

using channel::MethodCall;
using channel::MethodResponder;
using channel::Value;

namespace {

// The "count" entry of a "setBadge" argument, an integer of either width; anything else
// clears the badge.
std::int64_t readBadgeCount(const Value& argument) {
    const Value* count = argument.find("count");
    if (!count) return 0;
    if (count->isInt64()) return count->asInt64();
    return count->isInt32() ? count->asInt32() : 0;
}

}  // namespace

HostChannels::HostChannels(channel::BinaryMessenger& messenger, HostWindow& window)
    : window_(window),
      theme_(messenger, themeChannelName),
      windowChannel_(messenger, windowChannelName),
      dockBadge_(messenger, dockBadgeChannelName),
      systemTheme_(messenger, systemThemeChannelName) {
    theme_.setHandler([this](const MethodCall& c, MethodResponder& r) { handleTheme(c, r); });
    windowChannel_.setHandler([this](const MethodCall& c, MethodResponder& r) { handleWindow(c, r); });
    dockBadge_.setHandler([this](const MethodCall& c, MethodResponder& r) { handleDockBadge(c, r); });
    systemTheme_.setHandler([this](const MethodCall& c, MethodResponder& r) { handleSystemTheme(c, r); });
}

HostChannels::~HostChannels() {
    theme_.clearHandler();
    windowChannel_.clearHandler();
    dockBadge_.clearHandler();
    systemTheme_.clearHandler();
}

void HostChannels::notifyWindowStateChanged(bool maximized) { windowChannel_.sendEvent("windowStateChanged", maximized); }

void HostChannels::notifyTaskbarThemeChanged(const std::string& mode) {
    systemTheme_.sendEvent("taskbarThemeChanged", channel::ValueMap{{"mode", mode}});
}

void HostChannels::handleTheme(const MethodCall& call, MethodResponder& respond) {
    if (call.method != "setTheme") return respond.notImplemented();
    auto theme = readSetThemeArgument(call.argument);
    if (auto* error = std::get_if<channel::ChannelError>(&theme)) return respond.error(error->code, error->message);
    window_.applyTitleBarTheme(std::get<TitleBarTheme>(theme));
    respond.success();
}

void HostChannels::handleWindow(const MethodCall& call, MethodResponder& respond) {
    const std::string& m = call.method;
    if (m == "isMaximized") return respond.success(window_.isWindowMaximized());
    if (m == "customFrameActive") return respond.success(window_.customFrameActive());
    if (m == "show") {
        window_.showWindow();
    } else if (m == "hide") {
        window_.hideWindow();
    } else if (m == "startDrag") {
        window_.startDrag();
    } else if (m == "minimize") {
        window_.minimizeWindow();
    } else if (m == "maximizeRestore") {
        window_.maximizeRestore();
    } else if (m == "setKeepRunningInTray") {
        if (!call.argument.isBool()) return respond.error("bad_args", "setKeepRunningInTray expects a boolean");
        window_.setKeepRunningInTray(call.argument.asBool());
    } else if (m == "close") {
        window_.requestClose();
    } else if (m == "quit") {
        // Answer first: once the window is gone the reply has nowhere to go.
        respond.success();
        window_.quit();
        return;
    } else {
        return respond.notImplemented();
    }
    respond.success();
}

void HostChannels::handleDockBadge(const MethodCall& call, MethodResponder& respond) {
    if (call.method != "setBadge") return respond.notImplemented();
    window_.updateTaskbarBadge(readBadgeCount(call.argument));
    // The application sends the badge as an event; a caller that does wait still gets its answer.
    respond.success();
}

void HostChannels::handleSystemTheme(const MethodCall& call, MethodResponder& respond) {
    if (call.method != "getTaskbarTheme") return respond.notImplemented();
    respond.success(window_.taskbarThemeMode());
}

}  // namespace zephra::host
