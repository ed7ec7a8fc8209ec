#pragma once
// What pages ask of the user's devices and desktop, as the application sees it: requests to
// decide, the state `navigator.permissions.query` reports, the devices a page captures and
// the notifications it shows. The facility turns the engine's objects into these.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zephra::plugins::web_view {

// One thing a site may be allowed to use, decided and remembered on its own.
enum class PermissionKind {
    microphone,
    camera,
    screen,         // getDisplayMedia: the screen or a window
    notifications,
    location,
    clipboard,      // reading it through the asynchronous clipboard API
    deviceInfo,     // the names of the microphones and cameras
    pointerLock,
    websiteData,    // cookies and storage of another site inside this one
    protectedMedia, // an encrypted-media key system
};

// What the page learns from a query; `ask` means a request would show a question.
enum class PermissionState { allowed, denied, ask };

// A page's request. Asked and decided for the top-level document's origin, as browsers do:
// a frame of another origin reaches this only where the page delegated the feature to it.
struct PermissionRequest {
    std::vector<PermissionKind> kinds;  // a camera request may bring the microphone along
    // The top-level document's origin ("scheme://host[:port]"); empty when it has none.
    std::string origin;
    // Words the question needs beyond the kind: the other site of a website data request,
    // the key system of protected media.
    std::string detail;
    // Answers the page once; later calls do nothing. Unanswered when the last copy goes,
    // the request is denied.
    std::function<void(bool allow)> answer;
};

enum class CaptureActivity { none, active, muted };

// What a view captures right now.
struct CaptureState {
    CaptureActivity microphone = CaptureActivity::none;
    CaptureActivity camera = CaptureActivity::none;
    CaptureActivity screen = CaptureActivity::none;
    bool any() const {
        return microphone != CaptureActivity::none || camera != CaptureActivity::none || screen != CaptureActivity::none;
    }
    bool operator==(const CaptureState&) const = default;
};

enum class CaptureDevice { microphone, camera, screen };

// A notification a page shows with the Web Notifications API.
class PageNotification {
public:
    virtual ~PageNotification() = default;
    virtual std::uint64_t id() const = 0;
    virtual std::string title() const = 0;
    virtual std::string body() const = 0;
    // Tells the page that the user clicked it (its onclick runs).
    virtual void clicked() = 0;
    // Tells the page that it is gone (its onclose runs).
    virtual void closed() = 0;
    // Called once when the page closes it itself, or its view goes.
    virtual void onWithdrawn(std::function<void()> withdrawn) = 0;
};

// The query names pages pass to navigator.permissions.query that map to a kind.
std::optional<PermissionKind> permissionKindForQueryName(const std::string& name);

}  // namespace zephra::plugins::web_view
