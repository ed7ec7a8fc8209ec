#pragma once
// Desktop notifications over org.freedesktop.Notifications on the session bus.
#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zephra::plugins::notifications {

struct Identity {
    std::string applicationName;  // shown by the server as the sender
    std::string desktopEntry;     // lets the server find our icon and name
};

class DesktopNotifications {
public:
    using Done = std::function<void(std::optional<std::string> error)>;  // nothing on success
    using Activated = std::function<void(const std::string& payload)>;

    DesktopNotifications(Identity identity, Activated onActivated);
    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    // Connects and asks the server who it is; fails when no notification server answers.
    void initialize(Done done);
    // A new notification (never replacing an earlier one). With a payload it gets a
    // "default" action, and a click on it reports the payload.
    void show(const std::string& title, const std::string& body, const std::optional<std::string>& payload, Done done);

    // A button on a notification: `key` is what the server reports, `label` what it shows.
    struct Action {
        std::string key;
        std::string label;
    };
    // A new notification with buttons; `onAction` gets the key of the one clicked.
    void showWithActions(const std::string& title, const std::string& body, const std::vector<Action>& actions,
                         std::function<void(const std::string& key)> onAction, Done done);

private:
    static void onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal, GVariant* parameters,
                         gpointer self);

    Identity identity_;
    Activated onActivated_;
    GDBusConnection* bus_ = nullptr;
    GCancellable* cancellable_ = nullptr;
    guint subscription_ = 0;
    bool bodyMarkup_ = false;  // the server reads bodies as markup
    void notify(const std::string& title, const std::string& body, const std::vector<Action>& actions,
                std::function<void(std::uint32_t id)> shown, Done done);

    std::map<std::uint32_t, std::string> payloads_;  // by the server's notification id
    std::map<std::uint32_t, std::function<void(const std::string&)>> actionHandlers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zephra::plugins::notifications
