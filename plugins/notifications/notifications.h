#pragma once
// Desktop notifications as the application and the other facilities see them. The host
// makes one connection per process and hands it to both.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zephra::plugins::notifications {

class Notifications {
public:
    using Done = std::function<void(std::optional<std::string> error)>;  // nothing on success
    // The server's id of the notification shown (what closes it), or what went wrong.
    using Shown = std::function<void(std::optional<std::string> error, std::uint32_t id)>;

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
    virtual void show(const std::string& title, const std::string& body, std::function<void()> onClicked, Shown done) = 0;
    // A new notification with buttons; `onAction` gets the key of the one clicked.
    virtual void showWithActions(const std::string& title, const std::string& body, const std::vector<Action>& actions,
                                 std::function<void(const std::string& key)> onAction, Shown done) = 0;
    // Takes one of ours off the desktop; an id the server no longer shows (the user closed
    // it) or never showed for us is left alone.
    virtual void close(std::uint32_t id) = 0;
};

}  // namespace zephra::plugins::notifications
