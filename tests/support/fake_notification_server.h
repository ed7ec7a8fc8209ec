#pragma once
// The desktop's notification daemon on the private test bus: owns
// org.freedesktop.Notifications, answers GetServerInformation, GetCapabilities, Notify
// (ids count up from 1) and CloseNotification, keeps what each Notify carried and the ids
// CloseNotification named, and emits ActionInvoked and NotificationClosed when the test
// clicks or closes a notification.
#include <gio/gio.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zephra::testing {

class FakeNotificationServer {
public:
    struct Notification {
        std::uint32_t id = 0;
        std::string appName;
        std::uint32_t replacesId = 0;
        std::string appIcon;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;           // key, label, key, label, …
        std::map<std::string, std::string> hints;   // every hint, printed as GVariant text
        std::int32_t expireTimeout = 0;
    };

    // What GetCapabilities answers; real servers differ, "body-markup" matters most.
    explicit FakeNotificationServer(std::vector<std::string> capabilities = {"actions", "body"});
    ~FakeNotificationServer();
    FakeNotificationServer(const FakeNotificationServer&) = delete;
    FakeNotificationServer& operator=(const FakeNotificationServer&) = delete;

    bool owned() const { return owned_; }
    const std::vector<Notification>& notifications() const { return notifications_; }
    int serverInformationCalls() const { return serverInformationCalls_; }
    // The ids CloseNotification was called with, in order.
    const std::vector<std::uint32_t>& closeCalls() const { return closeCalls_; }

    // What the daemon sends when the user clicks a notification or its action button.
    void invokeAction(std::uint32_t id, const std::string& actionKey);
    void close(std::uint32_t id, std::uint32_t reason = 2);  // 2: dismissed by the user

private:
    static void onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    void emit(const char* signal, GVariant* parameters);

    GDBusConnection* bus_ = nullptr;
    GDBusNodeInfo* introspection_ = nullptr;
    guint registration_ = 0, ownership_ = 0;
    bool owned_ = false;
    std::uint32_t nextId_ = 1;
    int serverInformationCalls_ = 0;
    std::vector<std::string> capabilities_;
    std::vector<Notification> notifications_;
    std::vector<std::uint32_t> closeCalls_;
};

}  // namespace zephra::testing
