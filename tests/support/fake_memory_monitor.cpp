/*
 * Plays the portal's memory monitor on the session bus, so a test can send low-memory warnings
 * when it chooses. The constructor exports two interfaces at the portal path, each reporting
 * version 1, and owns the portal's name, waiting until it is owned. warn then broadcasts
 * LowMemoryWarning with the given level. The proxy resolver is exported alongside it and answers
 * every lookup with a direct connection, and the destructor gives up the name before removing both
 * registrations.
 */
#include "tests/support/fake_memory_monitor.h"

#include <cstring>

#include "tests/support/child_process.h"

namespace zephra::testing {
namespace {

constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* monitorInterface = "org.freedesktop.portal.MemoryMonitor";
constexpr const char* monitorXml = R"(<node>
  <interface name="org.freedesktop.portal.MemoryMonitor">
    <signal name="LowMemoryWarning"><arg type="y" name="level"/></signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.ProxyResolver">
    <method name="Lookup"><arg type="s" name="uri" direction="in"/><arg type="as" name="proxies" direction="out"/></method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>)";

// With portals on, the web engine's network process asks the portal for proxies too.
void lookupProxy(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                 GDBusMethodInvocation* invocation, gpointer) {
    const gchar* direct[] = {"direct://", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", direct));
}

GVariant* getProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError** error,
                      gpointer) {
    // Both tables share this getter, so each interface reports version 1; any other name fails
    // with UnknownProperty.
    if (std::strcmp(name, "version") == 0) return g_variant_new_uint32(1);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", name);
    return nullptr;
}

}  // namespace

FakeMemoryMonitor::FakeMemoryMonitor() {
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus_) return;
    introspection_ = g_dbus_node_info_new_for_xml(monitorXml, nullptr);
    // The monitor has no methods, only its signal and its property, so it has no method handler.
    static const GDBusInterfaceVTable monitorTable = {nullptr, &getProperty, nullptr, {}};
    static const GDBusInterfaceVTable proxyTable = {&lookupProxy, &getProperty, nullptr, {}};
    // interfaces[0] and interfaces[1] follow the order of the XML: first the monitor, then the
    // proxy resolver.
    registration_ = g_dbus_connection_register_object(bus_, portalPath, introspection_->interfaces[0], &monitorTable,
                                                      this, nullptr, nullptr);
    proxyRegistration_ = g_dbus_connection_register_object(bus_, portalPath, introspection_->interfaces[1], &proxyTable,
                                                           this, nullptr, nullptr);
    ownership_ = g_bus_own_name_on_connection(
        bus_, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer self) { static_cast<FakeMemoryMonitor*>(self)->owned_ = true; }, nullptr,
        this, nullptr);
    // Returns once the name is owned, or after patience runs out if another connection holds it.
    ChildProcess::pumpUntil([this] { return owned_; });
}

FakeMemoryMonitor::~FakeMemoryMonitor() {
    if (ownership_) g_bus_unown_name(ownership_);
    if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
    if (proxyRegistration_) g_dbus_connection_unregister_object(bus_, proxyRegistration_);
    if (introspection_) g_dbus_node_info_unref(introspection_);
    if (bus_) g_object_unref(bus_);
}

void FakeMemoryMonitor::warn(std::uint8_t level) {
    // A null destination broadcasts the signal to every listener on the bus; the level byte (0 to
    // 255) is passed on unchanged.
    g_dbus_connection_emit_signal(bus_, nullptr, portalPath, monitorInterface, "LowMemoryWarning",
                                  g_variant_new("(y)", level), nullptr);
    // Flushing puts the signal on the bus before warn returns, so the test can wait for the
    // program's reaction right away.
    g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
}

}  // namespace zephra::testing
