#pragma once
// A view's permission requests, permission queries, capture state and notifications, from
// WebKit's objects to the plain forms of site_permissions.h.
#include <functional>
#include <memory>
#include <string>

#include "common/lifetime_token.h"
#include "plugins/web_view/site_permissions.h"

typedef struct _WebKitWebView WebKitWebView;

namespace zephra::plugins::web_view {

class WebKitSitePermissions {
public:
    // Where the view's events go; each may be empty.
    struct Sink {
        std::function<bool(PermissionRequest&)> request;
        std::function<PermissionState(PermissionKind, const std::string& origin)> query;
        std::function<void(const CaptureState&)> captureChanged;
        std::function<bool(std::shared_ptr<PageNotification>)> notification;
    };

    WebKitSitePermissions(WebKitWebView* view, Sink sink);
    ~WebKitSitePermissions();  // disconnects from the view
    WebKitSitePermissions(const WebKitSitePermissions&) = delete;
    WebKitSitePermissions& operator=(const WebKitSitePermissions&) = delete;

    CaptureState captureState() const;
    void setCaptureState(CaptureDevice device, CaptureActivity activity);

private:
    friend struct SitePermissionSignals;
    WebKitWebView* view_;
    Sink sink_;
    CaptureState reported_;
    // Answers of the desktop's services check this before reaching the sink.
    LifetimeToken lifetime_;
};

}  // namespace zephra::plugins::web_view
