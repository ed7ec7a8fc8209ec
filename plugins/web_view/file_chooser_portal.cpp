#include "plugins/web_view/file_chooser_portal.h"

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string>
#include <vector>

namespace zephra::plugins::web_view {
namespace {

constexpr const char* portalName = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* fileChooserInterface = "org.freedesktop.portal.FileChooser";
constexpr const char* requestInterface = "org.freedesktop.portal.Request";
constexpr const char* chooserTitle = "Open File";

bool portalAvailable(GDBusConnection* bus) {
    // Running, or started on demand by the bus.
    for (const char* method : {"NameHasOwner", "ListActivatableNames"}) {
        const bool listing = std::string(method) == "ListActivatableNames";
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
            listing ? nullptr : g_variant_new("(s)", portalName), nullptr, G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
        if (!reply) continue;
        bool found = false;
        if (listing) {
            GVariantIter* names = nullptr;
            const char* name = nullptr;
            g_variant_get(reply, "(as)", &names);
            while (g_variant_iter_loop(names, "&s", &name)) found = found || std::string(name) == portalName;
            g_variant_iter_free(names);
        } else {
            gboolean owned = FALSE;
            g_variant_get(reply, "(b)", &owned);
            found = owned;
        }
        g_variant_unref(reply);
        if (found) return true;
    }
    return false;
}

std::string parentWindowOf(WebKitWebView* view) {
    GtkNative* native = gtk_widget_get_native(GTK_WIDGET(view));
    GdkSurface* surface = native ? gtk_native_get_surface(native) : nullptr;
    if (surface && GDK_IS_X11_SURFACE(surface)) {
        return "x11:" + std::to_string(static_cast<unsigned long>(gdk_x11_surface_get_xid(surface)));
    }
    return "";
}

// The request path the portal will use for our token (its documented form), so that the
// Response signal is subscribed before the call can answer.
std::string requestPath(GDBusConnection* bus, const std::string& token) {
    std::string sender = g_dbus_connection_get_unique_name(bus);
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& c : sender) {
        if (c == '.') c = '_';
    }
    return std::string(portalPath) + "/request/" + sender + "/" + token;
}

std::string newToken() {
    static unsigned counter = 0;
    return "zephra_upload_" + std::to_string(++counter) + "_" + std::to_string(g_random_int());
}

struct PendingChoice {
    GDBusConnection* bus;
    WebKitFileChooserRequest* request;
    guint subscription = 0;
    bool answered = false;

    ~PendingChoice() {
        if (subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
        if (!answered) webkit_file_chooser_request_cancel(request);
        g_object_unref(request);
        g_object_unref(bus);
    }

    void select(GVariant* results) {
        GVariant* uris = g_variant_lookup_value(results, "uris", G_VARIANT_TYPE_STRING_ARRAY);
        if (!uris) return;
        std::vector<std::string> paths;
        gsize count = 0;
        const gchar** list = g_variant_get_strv(uris, &count);
        for (gsize i = 0; i < count; ++i) {
            gchar* path = g_filename_from_uri(list[i], nullptr, nullptr);
            if (path) paths.emplace_back(path);
            g_free(path);
        }
        g_free(list);
        g_variant_unref(uris);
        if (paths.empty()) return;
        std::vector<const gchar*> files;
        for (const auto& path : paths) files.push_back(path.c_str());
        files.push_back(nullptr);
        webkit_file_chooser_request_select_files(request, files.data());
        answered = true;
    }

    static void onResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                           gpointer data) {
        auto* pending = static_cast<PendingChoice*>(data);
        guint32 response = 2;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &response, &results);
        if (response == 0 && results) pending->select(results);
        if (results) g_variant_unref(results);
        delete pending;
    }

    static void onCalled(GObject* source, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply) {
            g_variant_unref(reply);
            return;  // the answer comes as the Response signal
        }
        g_printerr("[web_view] the file chooser portal failed: %s\n", error ? error->message : "");
        if (error) g_error_free(error);
        delete static_cast<PendingChoice*>(data);
    }
};

GVariant* mimeTypeFilters(WebKitFileChooserRequest* request) {
    const gchar* const* types = webkit_file_chooser_request_get_mime_types(request);
    if (!types || !*types) return nullptr;
    GVariantBuilder patterns;
    g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
    for (; *types; ++types) g_variant_builder_add(&patterns, "(us)", 1u, *types);  // 1: a MIME type
    GVariantBuilder filters;
    g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
    g_variant_builder_add(&filters, "(s@a(us))", "Accepted files", g_variant_builder_end(&patterns));
    return g_variant_builder_end(&filters);
}

gboolean runFileChooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return FALSE;
    if (!portalAvailable(bus)) {
        g_object_unref(bus);
        return FALSE;
    }
    const std::string token = newToken();
    auto* pending = new PendingChoice{bus, WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(request))};
    // Any sender: the path carries our own unguessable token, and the portal answers from
    // its unique name, which a well-known sender filter does not match on every GLib.
    pending->subscription = g_dbus_connection_signal_subscribe(
        bus, nullptr, requestInterface, "Response", requestPath(bus, token).c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        &PendingChoice::onResponse, pending, nullptr);

    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&options, "{sv}", "multiple",
                          g_variant_new_boolean(webkit_file_chooser_request_get_select_multiple(request)));
    if (GVariant* filters = mimeTypeFilters(request)) g_variant_builder_add(&options, "{sv}", "filters", filters);
    const std::string parent = parentWindowOf(view);
    g_dbus_connection_call(bus, portalName, portalPath, fileChooserInterface, "OpenFile",
                           g_variant_new("(ssa{sv})", parent.c_str(), chooserTitle, &options), G_VARIANT_TYPE("(o)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &PendingChoice::onCalled, pending);
    return TRUE;
}

}  // namespace

void routeFileChoosersThroughPortal(WebKitWebView* view) {
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(runFileChooser), nullptr);
}

}  // namespace zephra::plugins::web_view
