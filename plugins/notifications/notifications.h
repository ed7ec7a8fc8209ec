#pragma once
// Desktop notifications as the application and the other facilities see them. The host
// makes one connection per process and hands it to both.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zephra::plugins::notifications {

class Notifications {
public:
    using Done = std::function<void(std::optional<std::string> error)>;  // nothing on success

    // A button on a notification: `key` is what the server reports, `label` what it shows.
    struct Action {
        std::string key;
        std::string label;
    };

    virtual ~Notifications() = default;

    // Connects and asks the server who it is, once: later calls join the attempt in flight
    // or answer at once. A failure leaves it unconnected, and the next call tries again.
    virtual void initialize(Done done) = 0;
    // A new notification (never replacing an earlier one). With `onClicked` it gets a
    // "default" action, and a click on it calls `onClicked`.
    virtual void show(const std::string& title, const std::string& body, std::function<void()> onClicked, Done done) = 0;
    // A new notification with buttons; `onAction` gets the key of the one clicked.
    virtual void showWithActions(const std::string& title, const std::string& body, const std::vector<Action>& actions,
                                 std::function<void(const std::string& key)> onAction, Done done) = 0;
};

}  // namespace zephra::plugins::notifications
