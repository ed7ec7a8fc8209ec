#pragma once
#include <functional>

#include "app/notifications/notification_request.h"
#include "app/support/task.h"

namespace zephra::app {

// Shows requests through the page's presenter.
class NotificationService {
public:
    using Presenter = std::function<Task<void>(NotificationRequest)>;
    explicit NotificationService(Presenter presenter) : presenter(std::move(presenter)) {}
    Task<void> show(NotificationRequest request) { return presenter(std::move(request)); }

    Presenter presenter;
};

}  // namespace zephra::app
