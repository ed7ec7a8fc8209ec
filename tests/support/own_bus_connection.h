#pragma once
// A connection of its own to the session bus, for a fake that must be a peer apart from the
// test's shared connection: one that answers from a thread of its own, or a second sender.
#include <gio/gio.h>

namespace zephra::testing {

// Null where there is no session bus. The caller owns the reference.
inline GDBusConnection* newSessionBusConnection() {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address) return nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    return bus;
}

}  // namespace zephra::testing
