#pragma once
// The desktop's ScreenCast portal on the private test bus, as far as a screen-sharing
// request goes before the desktop's picker: CreateSession opens a session, SelectSources
// takes the page's wishes, and Start answers "cancelled", as a user closing the picker does.
// Each answer comes as the request object's Response signal, a moment after the method's
// reply, as a portal's does. The engine calls with a timeout of a few milliseconds and waits
// for each answer in a loop of its own, so the portal answers from a thread of its own,
// whatever the test's main loop is doing.
#include <gio/gio.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zephra::testing {

class FakeScreenCastPortal {
public:
    FakeScreenCastPortal();
    ~FakeScreenCastPortal();
    FakeScreenCastPortal(const FakeScreenCastPortal&) = delete;
    FakeScreenCastPortal& operator=(const FakeScreenCastPortal&) = delete;
    bool owned() const;

    struct Call {
        std::string method;       // "CreateSession", "SelectSources" or "Start"
        std::string sessionPath;  // the session the call names, or the one CreateSession opens
        guint32 sourceTypes = 0;  // SelectSources' "types"
    };
    std::vector<Call> calls() const;
    bool called(const std::string& method) const;

private:
    void serve();
    static void onMethodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
                                   gpointer);
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* bus_ = nullptr;  // a connection of its own, served on the portal's thread
    mutable std::mutex mutex_;
    bool owned_ = false;
    std::vector<Call> calls_;
    std::thread thread_;
};

}  // namespace zephra::testing
