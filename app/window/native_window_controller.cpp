/*
 * Wraps one method channel to the host window. Actions and queries go out as awaited method calls
 * through invokeHost. Quit and the tray setting go out as events that get no answer. Incoming
 * windowStateChanged calls update an observable that the controller owns.
 */
#include "app/window/native_window_controller.h"

#include "app/support/host_call.h"
#include "channel/engine_context.h"

namespace zephra::app {

NativeWindowController::NativeWindowController(channel::BinaryMessenger& messenger) : channel_(messenger, windowChannelName) {
    channel_.setHandler([this](const channel::MethodCall& call, channel::MethodResponder& respond) {
        // Any argument other than a boolean true is recorded as not maximized. Every incoming call
        // gets an empty success answer, whatever its method, so the host is never left waiting.
        if (call.method == "windowStateChanged") reportedMaximized_.set(call.argument.isBool() && call.argument.asBool());
        respond.success();
    });
}

Task<void> NativeWindowController::_invoke(std::string method) {
    // The answer's value is discarded; only whether the call ended in an error matters here.
    valueUnlessMissing(co_await invokeHost(channel_, method));
}

Task<bool> NativeWindowController::_query(std::string method) {
    // An absent answer, a non-boolean answer and false all give false; only a boolean true gives
    // true.
    auto value = valueUnlessAbsorbed(co_await invokeHost(channel_, method));
    co_return value && value->isBool() && value->asBool();
}

Task<void> NativeWindowController::show() { return _invoke("show"); }
// Nothing waits for an answer: the host ends the program right after it, and a call still
// waiting then would be left suspended for good.
Task<void> NativeWindowController::quit() {
    // The event carries an empty argument; the method name alone tells the host what to do.
    channel_.sendEvent("quit", {});
    co_return;
}
void NativeWindowController::setKeepRunningInTray(bool keep) { channel_.sendEvent("setKeepRunningInTray", keep); }
Task<void> NativeWindowController::close() { return _invoke("close"); }
Task<void> NativeWindowController::minimize() { return _invoke("minimize"); }
Task<void> NativeWindowController::maximizeRestore() { return _invoke("maximizeRestore"); }
Task<void> NativeWindowController::startDrag() { return _invoke("startDrag"); }
Task<bool> NativeWindowController::isMaximized() { return _query("isMaximized"); }
Task<bool> NativeWindowController::customFrameActive() { return _query("customFrameActive"); }

}  // namespace zephra::app
