#include "tests/support/fake_status_notifier_watcher.h"

#include <algorithm>
#include <cstring>

#include "tests/support/gtk_pump.h"

namespace zephra::testing {
namespace {

constexpr const char* watcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* watcherPath = "/StatusNotifierWatcher";
constexpr const char* watcherInterface = "org.kde.StatusNotifierWatcher";

constexpr const char* watcherXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>)xml";

}  // namespace

bool FakeStatusNotifierWatcher::start() {
    if (bus_) return owned_;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address) return false;
    bus_ = g_dbus_connection_new_for_address_sync(
        address, GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    if (!bus_) return false;
    owned_ = lost_ = false;
    if (!introspection_) introspection_ = g_dbus_node_info_new_for_xml(watcherXml, nullptr);
    static const GDBusInterfaceVTable vtable = {&FakeStatusNotifierWatcher::onMethodCall, &FakeStatusNotifierWatcher::onGetProperty,
                                                nullptr, {}};
    registration_ = g_dbus_connection_register_object(bus_, watcherPath, introspection_->interfaces[0], &vtable, this, nullptr, nullptr);
    subscription_ = g_dbus_connection_signal_subscribe(bus_, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                                                       "/org/freedesktop/DBus", nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                       &FakeStatusNotifierWatcher::onNameOwnerChanged, this, nullptr);
    ownership_ = g_bus_own_name_on_connection(
        bus_, watcherName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
        [](GDBusConnection*, const gchar*, gpointer self) { static_cast<FakeStatusNotifierWatcher*>(self)->owned_ = true; },
        [](GDBusConnection*, const gchar*, gpointer self) { static_cast<FakeStatusNotifierWatcher*>(self)->lost_ = true; }, this,
        nullptr);
    pumpUntil([this] { return owned_ || lost_; });
    return owned_;
}

void FakeStatusNotifierWatcher::stop() {
    if (!bus_) return;
    if (ownership_) g_bus_unown_name(ownership_);
    if (subscription_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
    ownership_ = subscription_ = registration_ = 0;
    g_dbus_connection_close_sync(bus_, nullptr, nullptr);
    g_object_unref(bus_);
    bus_ = nullptr;
    owned_ = false;
    items_.clear();
    if (introspection_) g_dbus_node_info_unref(introspection_);
    introspection_ = nullptr;
}

bool FakeStatusNotifierWatcher::waitForItems(std::size_t count) {
    return pumpUntil([&] { return items_.size() >= count; });
}

std::string FakeStatusNotifierWatcher::itemId(const Item& item) const {
    // As the real watcher announces items: a path is relative to the sender.
    if (!item.service.empty() && item.service[0] == '/') return item.sender + item.service;
    return item.service + "/StatusNotifierItem";
}

void FakeStatusNotifierWatcher::onMethodCall(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*,
                                             const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                                             gpointer data) {
    auto* self = static_cast<FakeStatusNotifierWatcher*>(data);
    const gchar* service = nullptr;
    g_variant_get(parameters, "(&s)", &service);
    if (std::strcmp(method, "RegisterStatusNotifierItem") == 0) {
        ++self->registrations_;
        Item item{sender, service};
        const bool known = std::any_of(self->items_.begin(), self->items_.end(),
                                       [&](const Item& i) { return i.sender == item.sender && i.service == item.service; });
        if (!known) self->items_.push_back(item);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        g_dbus_connection_emit_signal(bus, nullptr, watcherPath, watcherInterface, "StatusNotifierItemRegistered",
                                      g_variant_new("(s)", self->itemId(item).c_str()), nullptr);
        return;
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* FakeStatusNotifierWatcher::onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                                   const gchar* property, GError**, gpointer data) {
    auto* self = static_cast<FakeStatusNotifierWatcher*>(data);
    if (std::strcmp(property, "RegisteredStatusNotifierItems") == 0) {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE_STRING_ARRAY);
        for (const Item& item : self->items_) g_variant_builder_add(&builder, "s", self->itemId(item).c_str());
        return g_variant_builder_end(&builder);
    }
    if (std::strcmp(property, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
    if (std::strcmp(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
    return nullptr;
}

void FakeStatusNotifierWatcher::onNameOwnerChanged(GDBusConnection* bus, const gchar*, const gchar*, const gchar*, const gchar*,
                                                   GVariant* parameters, gpointer data) {
    auto* self = static_cast<FakeStatusNotifierWatcher*>(data);
    const gchar *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
    g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
    if (newOwner[0] != '\0') return;
    auto& items = self->items_;
    for (auto it = items.begin(); it != items.end();) {
        if (it->sender == name || it->service == name) {
            g_dbus_connection_emit_signal(bus, nullptr, watcherPath, watcherInterface, "StatusNotifierItemUnregistered",
                                          g_variant_new("(s)", self->itemId(*it).c_str()), nullptr);
            it = items.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zephra::testing
