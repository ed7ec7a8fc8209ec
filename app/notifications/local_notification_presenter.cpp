#include "app/notifications/local_notification_presenter.h"

#include <stdexcept>
#include <utility>

namespace zephra::app {

LocalNotificationPresenter::LocalNotificationPresenter(Facility* notifications, std::function<void(const std::string&)> onActivated)
    : onActivated_(std::move(onActivated)), _notifications(notifications) {}

Task<void> LocalNotificationPresenter::_ensureInitialized() {
    if (_initialized) co_return;
    if (!_notifications) throw std::runtime_error("this host shows no desktop notifications");
    std::optional<std::string> error = co_await Callback<std::optional<std::string>>(
        [this](std::function<void(std::optional<std::string>)> done) {
            if (waiting_) {  // an initialisation is already running: wait for it
                waiting_->push_back(std::move(done));
                return;
            }
            waiting_ = std::make_shared<std::vector<std::function<void(std::optional<std::string>)>>>();
            waiting_->push_back(std::move(done));
            auto waiting = waiting_;
            _notifications->initialize([this, waiting, alive = lifetime_.watch()](std::optional<std::string> failure) {
                if (alive.alive()) {
                    if (!failure) _initialized = true;
                    waiting_.reset();
                }
                for (auto& callback : *waiting) callback(failure);
            });
        });
    if (error) throw std::runtime_error(*error);
}

void LocalNotificationPresenter::connectEarly() {
    [](LocalNotificationPresenter& presenter, LifetimeToken::Watch alive) -> Task<void> {
        try {
            if (alive.alive()) co_await presenter._ensureInitialized();
        } catch (...) {
            // The first notification tries again.
        }
    }(*this, lifetime_.watch())
                                   .detach();
}

Task<void> LocalNotificationPresenter::present(NotificationRequest request) {
    if (silenced_ && silenced_()) co_return;
    co_await _ensureInitialized();
    ++_nextToastId;  // ids are never given back: notifications never replace each other
    std::optional<std::string> error = co_await Callback<std::optional<std::string>>(
        [this, &request](std::function<void(std::optional<std::string>)> done) {
            std::function<void()> onClicked;
            // The connection outlives the page: a click after the page went reaches nothing.
            if (request.target) {
                onClicked = [this, target = *request.target, alive = lifetime_.watch()] {
                    if (alive.alive()) onActivated_(target);
                };
            }
            _notifications->show(request.title, request.body, std::move(onClicked),
                                 [done](std::optional<std::string> error, std::uint32_t) { done(std::move(error)); });
        });
    if (error) throw std::runtime_error(*error);
}

Task<std::uint32_t> LocalNotificationPresenter::presentWithActions(std::string title, std::string body,
                                                                   std::vector<Facility::Action> actions,
                                                                   std::function<void(const std::string& key)> onAction) {
    if (silenced_ && silenced_()) co_return 0;
    co_await _ensureInitialized();
    ++_nextToastId;
    using Shown = std::pair<std::optional<std::string>, std::uint32_t>;
    Shown shown = co_await Callback<Shown>([this, &title, &body, &actions, &onAction](std::function<void(Shown)> done) {
        auto guarded = [onAction, alive = lifetime_.watch()](const std::string& key) {
            if (alive.alive() && onAction) onAction(key);
        };
        _notifications->showWithActions(title, body, actions, std::move(guarded),
                                        [done](std::optional<std::string> error, std::uint32_t id) { done({std::move(error), id}); });
    });
    if (shown.first) throw std::runtime_error(*shown.first);
    co_return shown.second;
}

void LocalNotificationPresenter::withdraw(std::uint32_t id) {
    if (_notifications && id) _notifications->close(id);
}

}  // namespace zephra::app
