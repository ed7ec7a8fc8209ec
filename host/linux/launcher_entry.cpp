/*
 * Broadcasts the LauncherEntry Update signal for the desktop entry's application URI, with the
 * count and whether the badge shows.
 */
#include "host/linux/launcher_entry.h"

#include <gio/gio.h>

namespace zephra::host {

void publishLauncherCount(const std::string& desktopEntryId, std::int64_t count) {
    // With no session bus there is nobody to tell, so the update is dropped.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return;
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    // Docks read "count" as int64.
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count > 0 ? count : 0));
    // Negative or zero counts hide the badge: -3 is sent as count 0 with count-visible false.
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(count > 0));
    const std::string appUri = "application://" + desktopEntryId;
    // A null destination broadcasts the signal to every listener.
    g_dbus_connection_emit_signal(bus, nullptr, launcherEntryObjectPath, launcherEntryInterface, "Update",
                                  g_variant_new("(sa{sv})", appUri.c_str(), &properties), nullptr);
    g_object_unref(bus);
}

}  // namespace zephra::host
