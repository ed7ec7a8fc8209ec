#pragma once
// The desktop's tray watcher (org.kde.StatusNotifierWatcher) on the private test bus, on a
// connection of its own so that stopping it looks to the bus like a watcher process that
// ended. Items register with it as with the real one; it forgets items that leave the bus.
#include <gio/gio.h>

#include <cstddef>
#include <string>
#include <vector>

namespace zephra::testing {

class FakeStatusNotifierWatcher {
public:
    struct Item {
        std::string sender;   // the unique name that registered
        std::string service;  // what it passed: a bus name or an object path
    };

    FakeStatusNotifierWatcher() = default;
    ~FakeStatusNotifierWatcher() { stop(); }
    FakeStatusNotifierWatcher(const FakeStatusNotifierWatcher&) = delete;
    FakeStatusNotifierWatcher& operator=(const FakeStatusNotifierWatcher&) = delete;

    // Connects and owns the watcher's name; false when the name could not be had.
    bool start();
    // Leaves the bus, as a watcher that ends; items registered so far are forgotten.
    void stop();
    bool running() const { return bus_ != nullptr; }

    // Items registered with this run of the watcher and still on the bus.
    const std::vector<Item>& items() const { return items_; }
    // RegisterStatusNotifierItem calls over all runs.
    int registrations() const { return registrations_; }
    // Turns the main context until at least `count` items are registered.
    bool waitForItems(std::size_t count);

private:
    static void onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
                                   gpointer self);
    static void onNameOwnerChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                   GVariant* parameters, gpointer self);
    std::string itemId(const Item& item) const;

    GDBusConnection* bus_ = nullptr;
    GDBusNodeInfo* introspection_ = nullptr;
    guint registration_ = 0, ownership_ = 0, subscription_ = 0;
    bool owned_ = false, lost_ = false;
    std::vector<Item> items_;
    int registrations_ = 0;
};

}  // namespace zephra::testing
