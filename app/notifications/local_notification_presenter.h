#pragma once
// Shows notification requests on the desktop; a click on one reports its target.
#include <cstdint>
#include <memory>
#include <optional>

#include "app/notifications/notification_request.h"
#include "app/support/task.h"
#include "plugins/notifications/notifications.h"

namespace zephra::app {

class LocalNotificationPresenter {
public:
    using Facility = plugins::notifications::Notifications;

    // `notifications` is the host's connection (none: every notification fails); `onActivated`
    // gets the payload of a clicked notification.
    LocalNotificationPresenter(Facility* notifications, std::function<void(const std::string&)> onActivated);

    // Connects now, in the background. Without a notification server the first
    // notification tries again.
    void connectEarly();
    Task<void> present(NotificationRequest request);
    // A notification with buttons (not a page's request); `onAction` gets the clicked key.
    // Answers the desktop's id of it, 0 when silenced.
    Task<std::uint32_t> presentWithActions(std::string title, std::string body, std::vector<Facility::Action> actions,
                                           std::function<void(const std::string& key)> onAction);
    // Takes a notification shown by presentWithActions off the desktop, if it is still there.
    void withdraw(std::uint32_t id);

    int nextToastId() const { return _nextToastId; }

    // Asked before each notification: while it answers true nothing is sent to the desktop
    // (the user turned notifications off or chose "Do not disturb").
    void setSilenced(std::function<bool()> silenced) { silenced_ = std::move(silenced); }

private:
    // Connects once; concurrent first callers share one attempt. A failure leaves the
    // presenter uninitialised, and the next call tries again.
    Task<void> _ensureInitialized();

    std::function<void(const std::string&)> onActivated_;
    std::function<bool()> silenced_;
    Facility* _notifications;
    bool _initialized = false;
    int _nextToastId = 0;
    // Callers waiting for the initialisation in flight.
    std::shared_ptr<std::vector<std::function<void(std::optional<std::string>)>>> waiting_;
    LifetimeToken lifetime_;
};

}  // namespace zephra::app
