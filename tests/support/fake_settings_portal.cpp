#include "tests/support/fake_settings_portal.h"

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace zephra::testing {
namespace {

constexpr const char* portalXml = R"(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read"><arg type="s" name="namespace" direction="in"/><arg type="s" name="key" direction="in"/><arg type="v" name="value" direction="out"/></method>
    <signal name="SettingChanged"><arg type="s" name="namespace"/><arg type="s" name="key"/><arg type="v" name="value"/></signal>
  </interface>
</node>)";

}  // namespace

FakeSettingsPortal::FakeSettingsPortal(std::uint32_t colorScheme) : colorScheme_(colorScheme) {
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus_) return;
    introspection_ = g_dbus_node_info_new_for_xml(portalXml, nullptr);
    static const GDBusInterfaceVTable vtable = {&FakeSettingsPortal::onMethodCall, nullptr, nullptr, {}};
    registration_ = g_dbus_connection_register_object(bus_, "/org/freedesktop/portal/desktop", introspection_->interfaces[0],
                                                      &vtable, this, nullptr, nullptr);
    ownership_ = g_bus_own_name_on_connection(
        bus_, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer self) { static_cast<FakeSettingsPortal*>(self)->owned_ = true; }, nullptr,
        this, nullptr);
    ChildProcess::pumpUntil([this] { return owned_; });
}

FakeSettingsPortal::~FakeSettingsPortal() {
    if (ownership_) g_bus_unown_name(ownership_);
    if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
    if (introspection_) g_dbus_node_info_unref(introspection_);
    if (bus_) g_object_unref(bus_);
}

void FakeSettingsPortal::onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakeSettingsPortal*>(data);
    const gchar *ns = nullptr, *key = nullptr;
    g_variant_get(parameters, "(&s&s)", &ns, &key);
    if (std::strcmp(method, "Read") == 0 && std::strcmp(ns, "org.freedesktop.appearance") == 0 &&
        std::strcmp(key, "color-scheme") == 0) {
        ++self->readCalls_;
        GVariant* inner = g_variant_new_variant(g_variant_new_uint32(self->colorScheme_));
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", inner));
        return;
    }
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound", "Requested setting not found");
}

void FakeSettingsPortal::setColorScheme(std::uint32_t value) {
    colorScheme_ = value;
    g_dbus_connection_emit_signal(bus_, nullptr, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                                  "SettingChanged",
                                  g_variant_new("(ssv)", "org.freedesktop.appearance", "color-scheme", g_variant_new_uint32(value)),
                                  nullptr);
    g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
}

LauncherEntryListener::LauncherEntryListener() {
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus_) return;
    subscription_ = g_dbus_connection_signal_subscribe(
        bus_, nullptr, "com.canonical.Unity.LauncherEntry", "Update", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters, gpointer data) {
            Update update;
            const gchar* uri = nullptr;
            GVariantIter* properties = nullptr;
            g_variant_get(parameters, "(&sa{sv})", &uri, &properties);
            update.appUri = uri;
            const gchar* key = nullptr;
            GVariant* value = nullptr;
            while (g_variant_iter_loop(properties, "{&sv}", &key, &value)) {
                if (std::strcmp(key, "count") == 0) {
                    update.countWasInt64 = g_variant_is_of_type(value, G_VARIANT_TYPE_INT64);
                    if (update.countWasInt64) update.count = g_variant_get_int64(value);
                } else if (std::strcmp(key, "count-visible") == 0 && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
                    update.countVisible = g_variant_get_boolean(value);
                }
            }
            g_variant_iter_free(properties);
            static_cast<LauncherEntryListener*>(data)->updates_.push_back(update);
        },
        this, nullptr);
}

LauncherEntryListener::~LauncherEntryListener() {
    if (subscription_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    if (bus_) g_object_unref(bus_);
}

}  // namespace zephra::testing
