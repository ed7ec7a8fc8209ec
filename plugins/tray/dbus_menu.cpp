/*
 * Serves a flat menu over the dbusmenu protocol, with id 0 as the root and the only parent of
 * every item. replace() gives the items fresh ids, bumps the revision and, once exported, signals
 * LayoutUpdated. onMethodCall answers layout and property queries from entries_. Click events
 * first wait for askCallerIsUser to confirm the sender belongs to the user, and answerEvents then
 * replies before running onClicked for each enabled item clicked. The destructor unregisters the
 * object and drops the references exportOn took.
 */
#include "plugins/tray/dbus_menu.h"

#include <atomic>
#include <cstring>

#include "common/bus_caller.h"
#include "plugins/tray/tray_bus_interfaces.h"

namespace zephra::plugins::tray {
namespace {

constexpr std::int32_t rootId = 0;
constexpr const char* unknownIdError = "com.canonical.dbusmenu.Error.UnknownId";

// Shared by all menus and only counts up, so an id from an earlier layout never names an item of
// the current one, and a stale click is answered as an unknown id.
std::atomic<std::int32_t> nextItemId{1};

// A null or empty list of names asks for every property.
bool wanted(const gchar* const* names, const char* property) {
    return !names || !names[0] || g_strv_contains(names, property);
}

}  // namespace

DbusMenu::DbusMenu(std::function<void(std::int32_t id)> onClicked, uid_t user) : onClicked_(std::move(onClicked)), user_(user) {}

DbusMenu::~DbusMenu() {
    if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
    if (introspection_) g_dbus_node_info_unref(introspection_);
    if (bus_) g_object_unref(bus_);
}

// bus_ is only taken once registration succeeds, so replace() emits no signal for a menu that
// failed to export. On failure the parsed introspection_ is kept and freed by the destructor.
bool DbusMenu::exportOn(GDBusConnection* bus, GError** error) {
    introspection_ = g_dbus_node_info_new_for_xml(menuIntrospectionXml, error);
    if (!introspection_) return false;
    // Static because GDBus keeps the vtable pointer for as long as the registration lasts; `this`
    // is the user data that each callback casts back.
    static const GDBusInterfaceVTable vtable = {&DbusMenu::onMethodCall, &DbusMenu::onGetProperty, nullptr, {}};
    registration_ =
        g_dbus_connection_register_object(bus, menuObjectPath, introspection_->interfaces[0], &vtable, this, nullptr, error);
    if (!registration_) return false;
    bus_ = G_DBUS_CONNECTION(g_object_ref(bus));
    return true;
}

// The returned ids follow the order of `items`, so the caller can map a clicked id back to its
// item. Before export, only the revision changes.
std::vector<std::int32_t> DbusMenu::replace(const std::vector<MenuItem>& items) {
    entries_.clear();
    std::vector<std::int32_t> ids;
    for (const MenuItem& item : items) {
        ids.push_back(nextItemId++);
        entries_.push_back({ids.back(), item});
    }
    ++revision_;
    if (registration_) {
        g_dbus_connection_emit_signal(bus_, nullptr, menuObjectPath, menuInterface, "LayoutUpdated",
                                      g_variant_new("(ui)", revision_, rootId), nullptr);
    }
    return ids;
}

const DbusMenu::Entry* DbusMenu::find(std::int32_t id) const {
    for (const Entry& entry : entries_) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

GVariant* DbusMenu::properties(std::int32_t id, const gchar* const* names) const {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    // The root carries only children-display so that hosts show the items as its submenu. An id
    // that is neither the root nor an item gives an empty dictionary.
    if (id == rootId) {
        if (wanted(names, "children-display")) g_variant_builder_add(&builder, "{sv}", "children-display", g_variant_new_string("submenu"));
    } else if (const Entry* entry = find(id)) {
        if (wanted(names, "type")) g_variant_builder_add(&builder, "{sv}", "type", g_variant_new_string("standard"));
        if (wanted(names, "label")) g_variant_builder_add(&builder, "{sv}", "label", g_variant_new_string(entry->item.label.c_str()));
        if (wanted(names, "enabled")) g_variant_builder_add(&builder, "{sv}", "enabled", g_variant_new_boolean(entry->item.enabled));
        if (wanted(names, "visible")) g_variant_builder_add(&builder, "{sv}", "visible", g_variant_new_boolean(TRUE));
    }
    return g_variant_builder_end(&builder);
}

// Only the root has children. A depth of -1 (unlimited) or above 0 lays out each item with one
// level less, while depth 0 returns the root alone.
GVariant* DbusMenu::layout(std::int32_t id, std::int32_t depth, const gchar* const* names) const {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (id == rootId && depth != 0) {
        for (const Entry& entry : entries_) {
            g_variant_builder_add(&children, "v", layout(entry.id, depth - 1, names));
        }
    }
    return g_variant_new("(i@a{sv}@av)", id, properties(id, names), g_variant_builder_end(&children));
}

// Returns false only for an id that is neither the root nor an item. The root, a disabled item or
// an event other than "clicked" is accepted but runs nothing.
bool DbusMenu::click(std::int32_t id, const gchar* eventId, std::vector<std::int32_t>& clicked) const {
    const Entry* entry = find(id);
    if (!entry && id != rootId) return false;
    if (entry && entry->item.enabled && std::strcmp(eventId, "clicked") == 0) clicked.push_back(id);
    return true;
}

void DbusMenu::onMethodCall(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<DbusMenu*>(data);
    if (std::strcmp(method, "GetLayout") == 0) {
        std::int32_t parent = 0, depth = 0;
        const gchar** names = nullptr;
        // ^a&s gives a newly allocated array of pointers into `parameters`, so only the array
        // itself is freed, on both paths.
        g_variant_get(parameters, "(ii^a&s)", &parent, &depth, &names);
        if (parent != rootId && !self->find(parent)) {
            g_free(names);
            g_dbus_method_invocation_return_dbus_error(invocation, unknownIdError, "no such menu item");
            return;
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u@(ia{sv}av))", self->revision_, self->layout(parent, depth, names)));
        g_free(names);
    } else if (std::strcmp(method, "GetGroupProperties") == 0) {
        GVariantIter* ids = nullptr;
        const gchar** names = nullptr;
        g_variant_get(parameters, "(ai^a&s)", &ids, &names);
        GVariantBuilder result;
        g_variant_builder_init(&result, G_VARIANT_TYPE("a(ia{sv})"));
        std::vector<std::int32_t> requested;
        std::int32_t id = 0;
        while (g_variant_iter_next(ids, "i", &id)) requested.push_back(id);
        g_variant_iter_free(ids);
        // An empty id list asks for every item, the root first.
        if (requested.empty()) {  // all items
            requested.push_back(rootId);
            for (const Entry& entry : self->entries_) requested.push_back(entry.id);
        }
        for (std::int32_t each : requested) {
            if (each == rootId || self->find(each)) g_variant_builder_add(&result, "(i@a{sv})", each, self->properties(each, names));
        }
        g_free(names);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &result));
    } else if (std::strcmp(method, "GetProperty") == 0) {
        std::int32_t id = 0;
        const gchar* name = nullptr;
        g_variant_get(parameters, "(i&s)", &id, &name);
        // Sinking the floating dictionary lets it be released after the lookup. The looked-up
        // value has its own reference, and the reply takes another, so it is released after
        // replying.
        GVariant* all = (id == rootId || self->find(id)) ? g_variant_ref_sink(self->properties(id, nullptr)) : nullptr;
        GVariant* value = all ? g_variant_lookup_value(all, name, nullptr) : nullptr;
        if (all) g_variant_unref(all);
        if (!value) {
            g_dbus_method_invocation_return_dbus_error(invocation, unknownIdError, "no such menu item or property");
            return;
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
        g_variant_unref(value);
    } else if (std::strcmp(method, "Event") == 0 || std::strcmp(method, "EventGroup") == 0) {
        // A click runs the item's action (show the window, quit, open a dialog): only the
        // user's own programs may send one.
        const std::string name = method;
        // The user check answers later, so `parameters` must outlive this call; the callback drops
        // the reference whichever branch it takes.
        g_variant_ref(parameters);
        // The watch tells the callback whether the menu was destroyed while the check was pending,
        // and self is touched only while it is alive.
        auto alive = self->lifetime_.watch();
        common::askCallerIsUser(bus, sender, self->user_, [self, alive, name, parameters, invocation](bool isUser) {
            if (!isUser) {
                g_dbus_method_invocation_return_dbus_error(invocation, common::notThisUsersCallerError,
                                                           "menu events are taken from this user's programs only");
            } else if (!alive.alive()) {
                g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownObject", "the menu is gone");
            } else {
                self->answerEvents(name, parameters, invocation);
            }
            g_variant_unref(parameters);
        });
        return;
    } else if (std::strcmp(method, "AboutToShow") == 0) {
        // FALSE tells the host the layout needs no refresh before it is shown.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
    } else if (std::strcmp(method, "AboutToShowGroup") == 0) {
        GVariantIter* ids = nullptr;
        g_variant_get(parameters, "(ai)", &ids);
        GVariantBuilder errors;
        g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
        std::int32_t id = 0;
        while (g_variant_iter_next(ids, "i", &id)) {
            if (id != rootId && !self->find(id)) g_variant_builder_add(&errors, "i", id);
        }
        g_variant_iter_free(ids);
        // No item needs an update, so the first array is always empty; the second lists the ids
        // that were not found.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(@aiai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0), &errors));
    } else {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
}

void DbusMenu::answerEvents(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) {
    std::vector<std::int32_t> clicked;
    if (method == "Event") {
        std::int32_t id = 0;
        const gchar* eventId = nullptr;
        // The event data and the timestamp are skipped by passing null.
        g_variant_get(parameters, "(i&svu)", &id, &eventId, nullptr, nullptr);
        if (!click(id, eventId, clicked)) {
            g_dbus_method_invocation_return_dbus_error(invocation, unknownIdError, "no such menu item");
            return;
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else {
        GVariantIter* events = nullptr;
        g_variant_get(parameters, "(a(isvu))", &events);
        GVariantBuilder errors;
        g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
        std::int32_t id = 0;
        const gchar* eventId = nullptr;
        std::size_t total = 0, failed = 0;
        while (g_variant_iter_next(events, "(i&svu)", &id, &eventId, nullptr, nullptr)) {
            ++total;
            if (!click(id, eventId, clicked)) {
                ++failed;
                g_variant_builder_add(&errors, "i", id);
            }
        }
        g_variant_iter_free(events);
        // The call fails as a whole only when every event named an unknown id, and any clicks
        // gathered are then dropped. An empty group replies with no errors.
        if (total > 0 && failed == total) {
            g_variant_builder_clear(&errors);
            clicked.clear();
            g_dbus_method_invocation_return_dbus_error(invocation, unknownIdError, "none of the menu items exists");
            return;
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
    }
    // After the reply: a click may end the program. The copy outlives a listener that drops the menu.
    const auto onClicked = onClicked_;
    for (std::int32_t id : clicked) onClicked(id);
}

// The properties are the same for every menu, so the instance pointer is unused. An unknown
// property name returns null.
GVariant* DbusMenu::onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
                                  gpointer) {
    if (std::strcmp(property, "Version") == 0) return g_variant_new_uint32(menuProtocolVersion);
    if (std::strcmp(property, "TextDirection") == 0) return g_variant_new_string("ltr");
    if (std::strcmp(property, "Status") == 0) return g_variant_new_string("normal");
    // An empty list: the menu names no folder of its own icons.
    if (std::strcmp(property, "IconThemePath") == 0) return g_variant_new_strv(nullptr, 0);
    return nullptr;
}

}  // namespace zephra::plugins::tray
