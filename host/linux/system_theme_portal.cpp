/*
 * Tracks the desktop colour scheme through the settings portal. The constructor subscribes to
 * SettingChanged and also starts an asynchronous Read of the initial value. Both paths unwrap the
 * value with colorSchemeFrom and pass through set, which stores the flag and tells the listener
 * whether this was a change. The destructor cancels any pending Read and drops the subscription.
 */
#include "host/linux/system_theme_portal.h"

#include <cstring>

namespace zephra::host {
namespace {

constexpr const char* portalName = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* appearanceNamespace = "org.freedesktop.appearance";
constexpr const char* colorSchemeKey = "color-scheme";
// Only 1 counts as dark; 0, 2 and the -1 returned for unreadable values all leave the scheme
// light.
constexpr guint32 colorSchemeDark = 1;

}  // namespace

// Unwraps variants and one-element tuples until neither remains. For example, a Read reply of (v)
// holding v holding u 1 goes tuple, variant, variant, then yields 1. A ref is taken first so the
// loop can unref every layer the same way without dropping the caller's value.
int SystemThemePortal::colorSchemeFrom(GVariant* value) {
    if (!value) return -1;
    GVariant* current = g_variant_ref(value);
    // Read answers (v) holding v holding u; SettingChanged carries v holding u.
    while (true) {
        GVariant* inner = nullptr;
        if (g_variant_is_of_type(current, G_VARIANT_TYPE_VARIANT)) {
            inner = g_variant_get_variant(current);
        } else if (g_variant_is_of_type(current, G_VARIANT_TYPE_TUPLE) && g_variant_n_children(current) == 1) {
            inner = g_variant_get_child_value(current, 0);
        } else {
            break;
        }
        g_variant_unref(current);
        current = inner;
    }
    // Anything other than a uint32 at the core, such as a string, gives -1.
    int result = g_variant_is_of_type(current, G_VARIANT_TYPE_UINT32) ? static_cast<int>(g_variant_get_uint32(current)) : -1;
    g_variant_unref(current);
    return result;
}

SystemThemePortal::SystemThemePortal(Listener listener) : listener_(std::move(listener)) {
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus_) return;
    cancellable_ = g_cancellable_new();

    // Filters on sender, interface, member and path only; every namespace and key arrives, and the
    // callback picks out appearance color-scheme.
    subscription_ = g_dbus_connection_signal_subscribe(
        bus_, portalName, settingsInterface, "SettingChanged", portalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters, gpointer self) {
            const gchar* ns = nullptr;
            const gchar* key = nullptr;
            GVariant* value = nullptr;
            // The two strings are borrowed from the parameters, while the value is a new reference
            // and is released after the check.
            g_variant_get(parameters, "(&s&sv)", &ns, &key, &value);
            if (std::strcmp(ns, appearanceNamespace) == 0 && std::strcmp(key, colorSchemeKey) == 0) {
                static_cast<SystemThemePortal*>(self)->set(colorSchemeFrom(value) == colorSchemeDark, true);
            }
            g_variant_unref(value);
        },
        this, nullptr);

    // NO_AUTO_START keeps the bus from starting a portal just for this read; -1 uses the default
    // timeout.
    g_dbus_connection_call(
        bus_, portalName, portalPath, settingsInterface, "Read", g_variant_new("(ss)", appearanceNamespace, colorSchemeKey),
        nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, cancellable_,
        [](GObject* source, GAsyncResult* result, gpointer self) {
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
            if (!reply) return;  // no portal (or cancelled): stays light
            // changed is false to mark the initial answer rather than a change signal.
            static_cast<SystemThemePortal*>(self)->set(colorSchemeFrom(reply) == colorSchemeDark, false);
            g_variant_unref(reply);
        },
        this);
}

// Cancelling first makes a pending Read finish with no reply, so its callback returns before
// touching this object.
SystemThemePortal::~SystemThemePortal() {
    if (cancellable_) {
        g_cancellable_cancel(cancellable_);
        g_object_unref(cancellable_);
    }
    if (bus_) {
        if (subscription_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
        g_object_unref(bus_);
    }
}

// The flag is stored before notifying, so a listener calling dark() or mode() already sees the new
// value.
void SystemThemePortal::set(bool dark, bool changed) {
    dark_ = dark;
    if (listener_) listener_(dark, changed);
}

}  // namespace zephra::host
