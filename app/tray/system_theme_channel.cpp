#include "app/tray/system_theme_channel.h"

#include "app/support/debug_log.h"
#include "app/support/failure_report.h"
#include "app/support/host_call.h"
#include "channel/engine_context.h"

namespace zephra::app {

namespace {

bool isDarkWord(const channel::Value* value) { return value && value->isString() && value->asString() == "dark"; }

}  // namespace

SystemThemeChannel::SystemThemeChannel(channel::BinaryMessenger& messenger) : channel_(messenger, systemThemeChannelName) {}

Task<bool> SystemThemeChannel::isLight() {
    try {
        auto answer = valueUnlessMissing(co_await invokeHost(channel_, "getTaskbarTheme"));
        co_return !(answer && isDarkWord(&*answer));
    } catch (...) {
        debugLog("[tray] getTaskbarTheme failed: " + failureReport(std::current_exception()));
    }
    co_return true;
}

void SystemThemeChannel::listen() {
    channel_.setHandler([this](const channel::MethodCall& call, channel::MethodResponder& respond) { _handleNativeCall(call, respond); });
}

void SystemThemeChannel::_handleNativeCall(const channel::MethodCall& call, channel::MethodResponder& respond) {
    if (call.method == "taskbarThemeChanged" && call.argument.isMap() && onChanged) {
        onChanged(!isDarkWord(call.argument.find("mode")));
    }
    respond.success();
}

}  // namespace zephra::app
