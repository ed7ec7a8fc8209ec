#pragma once
// Desktop notifications over org.freedesktop.Notifications on the session bus.
#include <gio/gio.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "common/lifetime_token.h"
#include "plugins/notifications/notifications.h"

namespace zephra::plugins::notifications {

struct Identity {
    std::string applicationName;  // shown by the server as the sender
    std::string desktopEntry;     // lets the server find our icon and name
};

class DesktopNotifications final : public Notifications {
public:
    explicit DesktopNotifications(Identity identity);
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void initialize(Done done) override;
    void show(const std::string& title, const std::string& body, std::function<void()> onClicked, Shown done) override;
    void showWithActions(const std::string& title, const std::string& body, const std::vector<Action>& actions,
                         std::function<void(const std::string& key)> onAction, Shown done) override;
    void close(std::uint32_t id) override;

private:
    static void onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal, GVariant* parameters,
                         gpointer self);

    void connect();

    Identity identity_;
    GDBusConnection* bus_ = nullptr;
    GCancellable* cancellable_ = nullptr;
    guint subscription_ = 0;
    bool bodyMarkup_ = false;  // the server reads bodies as markup
    void notify(const std::string& title, const std::string& body, const std::vector<Action>& actions,
                std::function<void(std::uint32_t id)> shown, Shown done);

    bool connected_ = false;
    std::vector<Done> connecting_;  // callers of the attempt in flight
    // By the server's notification id: what a click on a button runs.
    std::map<std::uint32_t, std::function<void(const std::string&)>> actionHandlers_;
    // Ours still on the desktop: ids the server reported closed may name another sender's later.
    std::set<std::uint32_t> open_;
    LifetimeToken lifetime_;
};

}  // namespace zephra::plugins::notifications
