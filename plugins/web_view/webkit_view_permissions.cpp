/*
 * Builds the sink through which WebKitSitePermissions reports a view's permission requests,
 * queries, capture changes and notifications to WebViewEvents. Each part captures the controller
 * and does nothing once the widget is released or its event is unset. Handlers run inside guarded,
 * so an exception becomes a refusal.
 */
#include "plugins/web_view/webkit_view_signals.h"

namespace zephra::plugins::web_view {

WebKitSitePermissions::Sink WebKitViewController::sitePermissionSink() {
    WebKitSitePermissions::Sink sink;
    sink.request = [this](PermissionRequest& request) {
        if (released_ || !events_.onPermissionRequest) return false;
        return guarded("permission", [&] { return events_.onPermissionRequest(*this, request); });
    };
    sink.query = [this](PermissionKind kind, const std::string& origin) {
        // A query answers ask when there is no handler, the widget is released or the handler
        // throws.
        PermissionState state = PermissionState::ask;
        if (released_ || !events_.onPermissionQuery) return state;
        guarded("permission query", [&] {
            state = events_.onPermissionQuery(*this, kind, origin);
            return true;
        });
        return state;
    };
    sink.captureChanged = [this](const CaptureState& state) { deliver(events_.onCaptureStateChanged, state); };
    sink.notification = [this](std::shared_ptr<PageNotification> notification) {
        if (released_ || !events_.onNotification) return false;
        return guarded("notification", [&] { return events_.onNotification(*this, notification); });
    };
    return sink;
}

}  // namespace zephra::plugins::web_view
