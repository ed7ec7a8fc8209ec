/*
 * Checks whether a desktop service is reachable by reading one of its D-Bus properties.
 * askScreenCastPortal asks on the session bus and askLocationService on the system bus; each
 * builds a PropertyProbe and hands it to askProperty. askProperty gets the bus and then calls
 * Properties.Get, both asynchronously. The probe is released into each callback's user data and
 * taken back by a unique_ptr at its start, so one step owns it at a time and it is freed after
 * done runs.
 */
#include "plugins/web_view/desktop_capture_services.h"

#include <gio/gio.h>

#include <memory>
#include <utility>

namespace zephra::plugins::web_view {
namespace {

// The service, object path, interface and property to read, plus the callback that gets the
// answer.
struct PropertyProbe {
    const char* name;
    const char* path;
    const char* interface;
    const char* property;
    ServiceAnswer done;
};

// Reading one property of the service's interface starts it where the bus can, and fails
// where it has no such service or the service lacks the interface.
void askProperty(GBusType bus, std::unique_ptr<PropertyProbe> probe) {
    g_bus_get(
        bus, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<PropertyProbe> probe(static_cast<PropertyProbe*>(data));
            GError* error = nullptr;
            GDBusConnection* connection = g_bus_get_finish(result, &error);
            if (!connection) {
                // The bus itself is missing, so the message says so before the error text.
                probe->done(false, std::string("no bus: ") + (error ? error->message : "unknown"));
                g_clear_error(&error);
                return;
            }
            // Read before the call because probe.release() is one of the same call's arguments,
            // and argument order is unspecified: read afterwards, probe would be null.
            const char* name = probe->name;
            const char* path = probe->path;
            GVariant* arguments = g_variant_new("(ss)", probe->interface, probe->property);
            g_dbus_connection_call(
                connection, name, path, "org.freedesktop.DBus.Properties", "Get", arguments, G_VARIANT_TYPE("(v)"),
                G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                [](GObject* source, GAsyncResult* result, gpointer data) {
                    std::unique_ptr<PropertyProbe> probe(static_cast<PropertyProbe*>(data));
                    GError* error = nullptr;
                    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
                    if (reply) {
                        // The property's value is not used; any reply means the service answered.
                        g_variant_unref(reply);
                        probe->done(true, "");
                    } else {
                        probe->done(false, error ? error->message : "no answer");
                        g_clear_error(&error);
                    }
                },
                probe.release());
            g_object_unref(connection);
        },
        probe.release());
}

}  // namespace

void askScreenCastPortal(ServiceAnswer done) {
    askProperty(G_BUS_TYPE_SESSION,
                std::make_unique<PropertyProbe>(PropertyProbe{"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                              "org.freedesktop.portal.ScreenCast", "version", std::move(done)}));
}

void askLocationService(ServiceAnswer done) {
    askProperty(G_BUS_TYPE_SYSTEM,
                std::make_unique<PropertyProbe>(PropertyProbe{"org.freedesktop.GeoClue2", "/org/freedesktop/GeoClue2/Manager",
                                                              "org.freedesktop.GeoClue2.Manager", "AvailableAccuracyLevel",
                                                              std::move(done)}));
}

}  // namespace zephra::plugins::web_view
