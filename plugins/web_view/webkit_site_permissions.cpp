/*
 * Passes WebKit's permission requests, permission-state queries, page notifications and
 * capture-state changes to the application's Sink. The constructor connects the view's signals
 * with this as data, and the destructor disconnects them. Each request is held in a shared
 * PendingPermission: answer acts at most once, and the request is denied if the last holder drops
 * it unanswered. Before reaching the sink, screen sharing and location requests are checked
 * against desktop services. Capture changes are reported only when the combined state differs from
 * the last one reported.
 */
#include "plugins/web_view/webkit_site_permissions.h"

#include <webkit/webkit.h>

#include <cstdio>
#include <utility>

#include "plugins/web_view/desktop_capture_services.h"
#include "plugins/web_view/web_origin.h"
#include "plugins/web_view/web_view_settings.h"

namespace zephra::plugins::web_view {
namespace {

std::string text(const char* chars) { return chars ? chars : ""; }

// Holds the engine's request until the application decides; a request dropped undecided
// is denied, as the engine would do had nobody answered.
class PendingPermission {
public:
    // Takes its own reference, so the request stays valid after the signal handler returns.
    explicit PendingPermission(WebKitPermissionRequest* request) : request_(WEBKIT_PERMISSION_REQUEST(g_object_ref(request))) {}
    ~PendingPermission() { answer(false); }
    PendingPermission(const PendingPermission&) = delete;
    PendingPermission& operator=(const PendingPermission&) = delete;

    // exchange makes any later answer a no-op, so the destructor after an allow does nothing.
    void answer(bool allow) {
        WebKitPermissionRequest* request = std::exchange(request_, nullptr);
        if (!request) return;
        if (allow) {
            webkit_permission_request_allow(request);
        } else {
            webkit_permission_request_deny(request);
        }
        g_object_unref(request);
    }

private:
    WebKitPermissionRequest* request_;
};

// What the engine asks, as kinds; false for requests this program never grants.
bool describe(WebKitPermissionRequest* request, PermissionRequest& described) {
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        if (webkit_user_media_permission_is_for_display_device(media)) {
            described.kinds.push_back(PermissionKind::screen);
            return true;
        }
        if (webkit_user_media_permission_is_for_audio_device(media)) described.kinds.push_back(PermissionKind::microphone);
        if (webkit_user_media_permission_is_for_video_device(media)) described.kinds.push_back(PermissionKind::camera);
        return !described.kinds.empty();
    }
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
        described.kinds.push_back(PermissionKind::notifications);
    } else if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) {
        described.kinds.push_back(PermissionKind::location);
    } else if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) {
        described.kinds.push_back(PermissionKind::clipboard);
    } else if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
        described.kinds.push_back(PermissionKind::deviceInfo);
    } else if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) {
        described.kinds.push_back(PermissionKind::pointerLock);
    } else if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) {
        described.kinds.push_back(PermissionKind::websiteData);
        // Website-data requests name the domain asking for access.
        described.detail = text(webkit_website_data_access_permission_request_get_requesting_domain(
            WEBKIT_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)));
    } else if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request)) {
        described.kinds.push_back(PermissionKind::protectedMedia);
        // Protected-media requests name the key system asked for.
        described.detail =
            text(webkit_media_key_system_permission_get_name(WEBKIT_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request)));
    }
    return !described.kinds.empty();
}

// Any state other than active or muted maps to none.
CaptureActivity activityOf(WebKitMediaCaptureState state) {
    switch (state) {
        case WEBKIT_MEDIA_CAPTURE_STATE_ACTIVE: return CaptureActivity::active;
        case WEBKIT_MEDIA_CAPTURE_STATE_MUTED: return CaptureActivity::muted;
        default: return CaptureActivity::none;
    }
}

// Any activity other than active or muted maps to the engine's none state.
WebKitMediaCaptureState engineStateOf(CaptureActivity activity) {
    switch (activity) {
        case CaptureActivity::active: return WEBKIT_MEDIA_CAPTURE_STATE_ACTIVE;
        case CaptureActivity::muted: return WEBKIT_MEDIA_CAPTURE_STATE_MUTED;
        default: return WEBKIT_MEDIA_CAPTURE_STATE_NONE;
    }
}

// Holds a reference to the engine notification. The engine's closed signal calls withdraw, so the
// application can take its copy back.
class WebKitPageNotification final : public PageNotification {
public:
    explicit WebKitPageNotification(WebKitNotification* notification)
        : notification_(WEBKIT_NOTIFICATION(g_object_ref(notification))) {
        g_signal_connect(notification_, "closed", G_CALLBACK(+[](WebKitNotification*, gpointer self) {
                             static_cast<WebKitPageNotification*>(self)->withdraw();
                         }),
                         this);
    }
    ~WebKitPageNotification() override {
        g_signal_handlers_disconnect_by_data(notification_, this);
        g_object_unref(notification_);
    }

    std::uint64_t id() const override { return webkit_notification_get_id(notification_); }
    std::string title() const override { return text(webkit_notification_get_title(notification_)); }
    std::string body() const override { return text(webkit_notification_get_body(notification_)); }
    void clicked() override { webkit_notification_clicked(notification_); }
    // withdrawn_ is cleared first, so if closing makes the engine emit closed, withdraw finds
    // nothing to call back.
    void closed() override {
        withdrawn_ = nullptr;  // the user closed it: nothing to take back
        webkit_notification_close(notification_);
    }
    void onWithdrawn(std::function<void()> withdrawn) override { withdrawn_ = std::move(withdrawn); }

private:
    void withdraw() {
        // exchange lets the callback run at most once.
        if (auto withdrawn = std::exchange(withdrawn_, nullptr)) withdrawn();
    }
    WebKitNotification* notification_;
    std::function<void()> withdrawn_;
};

}  // namespace

// Maps the permission names pages query. Unknown names give nullopt, and the engine then answers
// the query itself.
std::optional<PermissionKind> permissionKindForQueryName(const std::string& name) {
    if (name == "microphone") return PermissionKind::microphone;
    if (name == "camera") return PermissionKind::camera;
    if (name == "geolocation") return PermissionKind::location;
    if (name == "notifications" || name == "push") return PermissionKind::notifications;
    if (name == "clipboard-read") return PermissionKind::clipboard;
    if (name == "display-capture") return PermissionKind::screen;
    if (name == "storage-access") return PermissionKind::websiteData;
    return std::nullopt;
}

struct SitePermissionSignals {
    // The origin of the top-level page, or empty when the URI yields none.
    static std::string topOrigin(WebKitWebView* view) { return webOriginOf(text(webkit_web_view_get_uri(view))).value_or(""); }

    static gboolean request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self) {
        auto* permissions = static_cast<WebKitSitePermissions*>(self);
        // The pending wrapper is made first, so every early return still answers the request
        // through it.
        auto pending = std::make_shared<PendingPermission>(request);
        PermissionRequest described;
        // Requests without a kind (missing media plug-ins) are refused: nothing installs behind the user's back.
        if (!describe(request, described) || !permissions->sink_.request) return denied(pending);
        described.origin = topOrigin(view);
        described.answer = [pending](bool allow) { pending->answer(allow); };
        // Asking the user for what the desktop cannot give would only end in a silent failure.
        const bool screen = described.kinds == std::vector{PermissionKind::screen} && !mockCaptureDevicesEnabled();
        const bool location = described.kinds == std::vector{PermissionKind::location};
        if (!screen && !location) return deliver(permissions, described);
        // The service checks answer later. The watch keeps a reply that arrives after this object
        // is destroyed from touching it.
        auto alive = permissions->lifetime_.watch();
        // mutable because deliver takes described by non-const reference.
        const auto checked = [permissions, alive, described, screen](bool available, const std::string& why) mutable {
            if (!available) {
                std::fprintf(stderr, "[web_view] %s refused to %s: %s\n", screen ? "screen sharing" : "location",
                             described.origin.c_str(),
                             screen ? ("no ScreenCast portal on the session bus (" + why + ")").c_str()
                                    : ("no location service (GeoClue) on the system bus (" + why + ")").c_str());
                // Refusal uses only the captured pending answer, so it is safe to do even after
                // this object is gone.
                described.answer(false);
                return;
            }
            if (alive.alive()) deliver(permissions, described);
        };
        if (screen) {
            askScreenCastPortal(checked);
        } else {
            askLocationService(checked);
        }
        // TRUE tells the engine the request is handled; the answer comes later through pending.
        return TRUE;
    }

    static gboolean deliver(WebKitSitePermissions* permissions, PermissionRequest& described) {
        // A sink that returns false is refused at once. A sink that takes the request answers
        // later through described.answer; if every copy is dropped unanswered, PendingPermission's
        // destructor denies it.
        if (!permissions->sink_.request(described)) described.answer(false);
        return TRUE;
    }

    static gboolean denied(const std::shared_ptr<PendingPermission>& pending) {
        pending->answer(false);
        return TRUE;
    }

    static gboolean query(WebKitWebView* view, WebKitPermissionStateQuery* query, gpointer self) {
        auto* permissions = static_cast<WebKitSitePermissions*>(self);
        const auto kind = permissionKindForQueryName(text(webkit_permission_state_query_get_name(query)));
        // FALSE leaves the query to the engine.
        if (!kind || !permissions->sink_.query) return FALSE;  // the engine's own answer
        switch (permissions->sink_.query(*kind, topOrigin(view))) {
            case PermissionState::allowed: webkit_permission_state_query_finish(query, WEBKIT_PERMISSION_STATE_GRANTED); break;
            case PermissionState::denied: webkit_permission_state_query_finish(query, WEBKIT_PERMISSION_STATE_DENIED); break;
            case PermissionState::ask: webkit_permission_state_query_finish(query, WEBKIT_PERMISSION_STATE_PROMPT); break;
        }
        return TRUE;
    }

    // Any of the three capture properties can fire this, so the whole state is compared with the
    // last report.
    static void captureChanged(GObject*, GParamSpec*, gpointer self) {
        auto* permissions = static_cast<WebKitSitePermissions*>(self);
        const CaptureState now = permissions->captureState();
        if (now == permissions->reported_) return;
        permissions->reported_ = now;
        if (permissions->sink_.captureChanged) permissions->sink_.captureChanged(now);
    }

    static gboolean showNotification(WebKitWebView*, WebKitNotification* notification, gpointer self) {
        auto* permissions = static_cast<WebKitSitePermissions*>(self);
        // The wrapper is shared so the sink can keep it after this handler returns.
        auto shown = std::make_shared<WebKitPageNotification>(notification);
        // TRUE either way: the engine's own notifications would carry another sender's name.
        if (!permissions->sink_.notification || !permissions->sink_.notification(shown)) shown->closed();
        return TRUE;
    }
};

// Each handler gets this as data, which lets the destructor remove them all in one call.
WebKitSitePermissions::WebKitSitePermissions(WebKitWebView* view, Sink sink) : view_(view), sink_(std::move(sink)) {
    g_signal_connect(view_, "permission-request", G_CALLBACK(SitePermissionSignals::request), this);
    g_signal_connect(view_, "query-permission-state", G_CALLBACK(SitePermissionSignals::query), this);
    g_signal_connect(view_, "show-notification", G_CALLBACK(SitePermissionSignals::showNotification), this);
    for (const char* property : {"notify::microphone-capture-state", "notify::camera-capture-state", "notify::display-capture-state"}) {
        g_signal_connect(view_, property, G_CALLBACK(SitePermissionSignals::captureChanged), this);
    }
}

WebKitSitePermissions::~WebKitSitePermissions() { g_signal_handlers_disconnect_by_data(view_, this); }

CaptureState WebKitSitePermissions::captureState() const {
    return {activityOf(webkit_web_view_get_microphone_capture_state(view_)),
            activityOf(webkit_web_view_get_camera_capture_state(view_)),
            activityOf(webkit_web_view_get_display_capture_state(view_))};
}

void WebKitSitePermissions::setCaptureState(CaptureDevice device, CaptureActivity activity) {
    // Only a muted capture comes back from here: starting one is the page's request.
    const CaptureState now = captureState();
    // Picks the current activity of the device being changed.
    const CaptureActivity current = device == CaptureDevice::microphone ? now.microphone
                                    : device == CaptureDevice::camera   ? now.camera
                                                                        : now.screen;
    // Only resuming is limited. A muted camera set to active resumes, but a camera already active
    // or off is left alone. Muting or stopping always passes through.
    if (activity == CaptureActivity::active && current != CaptureActivity::muted) return;
    const WebKitMediaCaptureState state = engineStateOf(activity);
    switch (device) {
        case CaptureDevice::microphone: webkit_web_view_set_microphone_capture_state(view_, state); break;
        case CaptureDevice::camera: webkit_web_view_set_camera_capture_state(view_, state); break;
        case CaptureDevice::screen: webkit_web_view_set_display_capture_state(view_, state); break;
    }
}

}  // namespace zephra::plugins::web_view
