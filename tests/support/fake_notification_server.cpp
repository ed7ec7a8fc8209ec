#include "tests/support/fake_notification_server.h"

#include <cstring>

#include "tests/support/child_process.h"

namespace zephra::testing {
namespace {

constexpr const char* objectPath = "/org/freedesktop/Notifications";
constexpr const char* interfaceName = "org.freedesktop.Notifications";

constexpr const char* notificationsXml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetServerInformation">
      <arg type="s" name="name" direction="out"/><arg type="s" name="vendor" direction="out"/>
      <arg type="s" name="version" direction="out"/><arg type="s" name="spec_version" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" name="capabilities" direction="out"/></method>
    <method name="Notify">
      <arg type="s" name="app_name" direction="in"/><arg type="u" name="replaces_id" direction="in"/>
      <arg type="s" name="app_icon" direction="in"/><arg type="s" name="summary" direction="in"/>
      <arg type="s" name="body" direction="in"/><arg type="as" name="actions" direction="in"/>
      <arg type="a{sv}" name="hints" direction="in"/><arg type="i" name="expire_timeout" direction="in"/>
      <arg type="u" name="id" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" name="id" direction="in"/></method>
    <signal name="ActionInvoked"><arg type="u" name="id"/><arg type="s" name="action_key"/></signal>
    <signal name="NotificationClosed"><arg type="u" name="id"/><arg type="u" name="reason"/></signal>
  </interface>
</node>)";

}  // namespace

FakeNotificationServer::FakeNotificationServer(std::vector<std::string> capabilities)
    : capabilities_(std::move(capabilities)) {
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus_) return;
    introspection_ = g_dbus_node_info_new_for_xml(notificationsXml, nullptr);
    static const GDBusInterfaceVTable vtable = {&FakeNotificationServer::onMethodCall, nullptr, nullptr, {}};
    registration_ = g_dbus_connection_register_object(bus_, objectPath, introspection_->interfaces[0], &vtable, this, nullptr,
                                                      nullptr);
    ownership_ = g_bus_own_name_on_connection(
        bus_, interfaceName, G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer self) { static_cast<FakeNotificationServer*>(self)->owned_ = true; },
        nullptr, this, nullptr);
    ChildProcess::pumpUntil([this] { return owned_; });
}

FakeNotificationServer::~FakeNotificationServer() {
    if (ownership_) g_bus_unown_name(ownership_);
    if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
    if (introspection_) g_dbus_node_info_unref(introspection_);
    if (bus_) g_object_unref(bus_);
}

void FakeNotificationServer::onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakeNotificationServer*>(data);
    if (std::strcmp(method, "GetServerInformation") == 0) {
        ++self->serverInformationCalls_;
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "fake-notifications", "zephra tests", "1", "1.2"));
    } else if (std::strcmp(method, "GetCapabilities") == 0) {
        GVariantBuilder capabilities;
        g_variant_builder_init(&capabilities, G_VARIANT_TYPE("as"));
        for (const auto& capability : self->capabilities_) g_variant_builder_add(&capabilities, "s", capability.c_str());
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &capabilities));
    } else if (std::strcmp(method, "Notify") == 0) {
        Notification n;
        const gchar *appName = nullptr, *appIcon = nullptr, *summary = nullptr, *body = nullptr;
        GVariantIter *actions = nullptr, *hints = nullptr;
        g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &appName, &n.replacesId, &appIcon, &summary, &body, &actions, &hints,
                      &n.expireTimeout);
        n.appName = appName;
        n.appIcon = appIcon;
        n.summary = summary;
        n.body = body;
        const gchar* action = nullptr;
        while (g_variant_iter_loop(actions, "&s", &action)) n.actions.emplace_back(action);
        const gchar* key = nullptr;
        GVariant* value = nullptr;
        while (g_variant_iter_loop(hints, "{&sv}", &key, &value)) {
            gchar* printed = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ? g_variant_dup_string(value, nullptr)
                                                                                 : g_variant_print(value, FALSE);
            n.hints[key] = printed;
            g_free(printed);
        }
        g_variant_iter_free(actions);
        g_variant_iter_free(hints);
        n.id = n.replacesId != 0 ? n.replacesId : self->nextId_++;
        self->notifications_.push_back(n);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", n.id));
    } else if (std::strcmp(method, "CloseNotification") == 0) {
        guint32 id = 0;
        g_variant_get(parameters, "(u)", &id);
        self->closeCalls_.push_back(id);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        self->close(id, 3);  // closed by a call to CloseNotification
    } else {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
}

void FakeNotificationServer::emit(const char* signal, GVariant* parameters) {
    if (!bus_) return;
    g_dbus_connection_emit_signal(bus_, nullptr, objectPath, interfaceName, signal, parameters, nullptr);
    g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
}

void FakeNotificationServer::invokeAction(std::uint32_t id, const std::string& actionKey) {
    emit("ActionInvoked", g_variant_new("(us)", id, actionKey.c_str()));
}

void FakeNotificationServer::close(std::uint32_t id, std::uint32_t reason) {
    emit("NotificationClosed", g_variant_new("(uu)", id, reason));
}

}  // namespace zephra::testing
