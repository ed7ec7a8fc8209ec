#include "tests/support/fake_tray_host.h"

#include "tests/support/gtk_pump.h"

namespace zephra::testing {
namespace {

constexpr const char* itemInterface = "org.kde.StatusNotifierItem";
constexpr const char* menuInterface = "com.canonical.dbusmenu";
constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";

std::string nameOf(const FakeStatusNotifierWatcher::Item& item) {
    return !item.service.empty() && item.service[0] == '/' ? item.sender : item.service;
}
std::string pathOf(const FakeStatusNotifierWatcher::Item& item) {
    return !item.service.empty() && item.service[0] == '/' ? item.service : "/StatusNotifierItem";
}

}  // namespace

FakeTrayHost::FakeTrayHost(const FakeStatusNotifierWatcher::Item& item) : FakeTrayHost(nameOf(item), pathOf(item)) {}

FakeTrayHost::FakeTrayHost(const std::string& busName, const std::string& objectPath) : itemPath_(objectPath) {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address) return;
    bus_ = g_dbus_connection_new_for_address_sync(
        address, GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    if (!bus_) return;
    // The bus daemon answers this itself, so waiting here cannot block an item in this process.
    GVariant* reply = g_dbus_connection_call_sync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                  "GetNameOwner", g_variant_new("(s)", busName.c_str()), G_VARIANT_TYPE("(s)"),
                                                  G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (!reply) {
        lastError_ = "no owner for " + busName;
        return;
    }
    const gchar* owner = nullptr;
    g_variant_get(reply, "(&s)", &owner);
    owner_ = owner;
    g_variant_unref(reply);
    subscription_ = g_dbus_connection_signal_subscribe(
        bus_, owner_.c_str(), nullptr, nullptr, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* member, GVariant*, gpointer data) {
            if (g_strcmp0(interface, itemInterface) == 0 || g_strcmp0(interface, menuInterface) == 0)
                ++static_cast<FakeTrayHost*>(data)->signals_[member];
        },
        this, nullptr);
}

FakeTrayHost::~FakeTrayHost() {
    if (!bus_) return;
    if (subscription_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    g_dbus_connection_close_sync(bus_, nullptr, nullptr);
    g_object_unref(bus_);
}

Variant FakeTrayHost::call(const std::string& path, const std::string& interface, const std::string& method,
                           GVariant* parameters) {
    if (!connected()) {
        if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
        return nullptr;
    }
    struct Outcome {
        bool done = false;
        GVariant* reply = nullptr;
        std::string error;
    } outcome;
    g_dbus_connection_call(
        bus_, owner_.c_str(), path.c_str(), interface.c_str(), method.c_str(), parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* outcome = static_cast<Outcome*>(data);
            GError* error = nullptr;
            outcome->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (error) {
                outcome->error = error->message;
                g_error_free(error);
            }
            outcome->done = true;
        },
        &outcome);
    // The call's own timeout ends it, so the outcome is always written before it goes.
    pumpUntil([&] { return outcome.done; }, std::chrono::minutes(5));
    lastError_ = outcome.error;
    return Variant(outcome.reply);
}

Variant FakeTrayHost::callItem(const std::string& method, GVariant* parameters) {
    return call(itemPath_, itemInterface, method, parameters);
}

Variant FakeTrayHost::callMenu(const std::string& method, GVariant* parameters) {
    return call(menuPath(), menuInterface, method, parameters);
}

std::string FakeTrayHost::menuPath() {
    if (menuPath_.empty()) {
        Variant path = itemProperty("Menu");
        if (path && g_variant_is_of_type(path.get(), G_VARIANT_TYPE_OBJECT_PATH)) menuPath_ = g_variant_get_string(path.get(), nullptr);
    }
    return menuPath_.empty() ? "/" : menuPath_;
}

Variant FakeTrayHost::itemProperty(const std::string& name) {
    Variant reply = call(itemPath_, propertiesInterface, "Get", g_variant_new("(ss)", itemInterface, name.c_str()));
    if (!reply) return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply.get(), "(v)", &value);
    return Variant(value);
}

std::optional<std::string> FakeTrayHost::stringProperty(const std::string& name) {
    Variant value = itemProperty(name);
    if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING)) return std::nullopt;
    return std::string(g_variant_get_string(value.get(), nullptr));
}

std::optional<bool> FakeTrayHost::boolProperty(const std::string& name) {
    Variant value = itemProperty(name);
    if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN)) return std::nullopt;
    return g_variant_get_boolean(value.get()) != FALSE;
}

std::vector<IconImage> FakeTrayHost::pixmapProperty(const std::string& name) {
    std::vector<IconImage> images;
    Variant value = itemProperty(name);
    if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE("a(iiay)"))) return images;
    GVariantIter iter;
    g_variant_iter_init(&iter, value.get());
    gint32 width = 0, height = 0;
    GVariant* bytes = nullptr;
    while (g_variant_iter_next(&iter, "(ii@ay)", &width, &height, &bytes)) {
        gsize size = 0;
        const auto* data = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes, &size, 1));
        images.push_back({width, height, std::vector<std::uint8_t>(data, data + size)});
        g_variant_unref(bytes);
    }
    return images;
}

std::vector<std::string> FakeTrayHost::itemPropertyNames() {
    std::vector<std::string> names;
    Variant reply = call(itemPath_, propertiesInterface, "GetAll", g_variant_new("(s)", itemInterface));
    if (!reply) return names;
    GVariantIter* iter = nullptr;
    g_variant_get(reply.get(), "(a{sv})", &iter);
    const gchar* name = nullptr;
    GVariant* value = nullptr;
    while (g_variant_iter_loop(iter, "{&sv}", &name, &value)) names.emplace_back(name);
    g_variant_iter_free(iter);
    return names;
}

std::optional<FakeTrayHost::MenuLayout> FakeTrayHost::menuLayout() {
    Variant reply = callMenu("GetLayout", g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    if (!reply) return std::nullopt;
    MenuLayout layout;
    GVariant* root = nullptr;
    g_variant_get(reply.get(), "(u@(ia{sv}av))", &layout.revision, &root);
    GVariant* children = g_variant_get_child_value(root, 2);
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
        GVariant* boxed = g_variant_get_child_value(children, i);
        GVariant* child = g_variant_get_variant(boxed);
        MenuEntry entry;
        GVariant* properties = nullptr;
        g_variant_get(child, "(i@a{sv}av)", &entry.id, &properties, nullptr);
        const gchar* text = nullptr;
        if (g_variant_lookup(properties, "type", "&s", &text)) entry.type = text;
        if (g_variant_lookup(properties, "label", "&s", &text)) entry.label = text;
        gboolean flag = TRUE;
        if (g_variant_lookup(properties, "enabled", "b", &flag)) entry.enabled = flag;
        if (g_variant_lookup(properties, "visible", "b", &flag)) entry.visible = flag;
        layout.entries.push_back(entry);
        g_variant_unref(properties);
        g_variant_unref(child);
        g_variant_unref(boxed);
    }
    g_variant_unref(children);
    g_variant_unref(root);
    return layout;
}

bool FakeTrayHost::clicked(std::int32_t id) {
    return callMenu("Event", g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u)) != nullptr;
}

std::optional<std::vector<std::int32_t>> FakeTrayHost::clickedGroup(const std::vector<std::int32_t>& ids) {
    GVariantBuilder events;
    g_variant_builder_init(&events, G_VARIANT_TYPE("a(isvu)"));
    for (std::int32_t id : ids) g_variant_builder_add(&events, "(isvu)", id, "clicked", g_variant_new_int32(0), 0u);
    Variant reply = callMenu("EventGroup", g_variant_new("(a(isvu))", &events));
    if (!reply) return std::nullopt;
    std::vector<std::int32_t> errors;
    GVariantIter* iter = nullptr;
    g_variant_get(reply.get(), "(ai)", &iter);
    std::int32_t id = 0;
    while (g_variant_iter_next(iter, "i", &id)) errors.push_back(id);
    g_variant_iter_free(iter);
    return errors;
}

Variant FakeTrayHost::menuProperty(const std::string& name) {
    Variant reply = call(menuPath(), propertiesInterface, "Get", g_variant_new("(ss)", menuInterface, name.c_str()));
    if (!reply) return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply.get(), "(v)", &value);
    return Variant(value);
}

int FakeTrayHost::signalCount(const std::string& member) const {
    const auto found = signals_.find(member);
    return found == signals_.end() ? 0 : found->second;
}

bool FakeTrayHost::waitForSignal(const std::string& member, int seenBefore) {
    return pumpUntil([&] { return signalCount(member) > seenBefore; });
}

}  // namespace zephra::testing
